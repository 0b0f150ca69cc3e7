# Writes one page of the user guide: the Markdown section SOURCE through
# cmark-gfm (CMARK, with tables), into TEMPLATE, as OUTPUT.
#   - a heading ending in {#name} gets the id (and anchor name) "name", so the
#     program can open the guide at it;
#   - a picture under pictures/ that PICTURES (the folder) does not hold is
#     shown as its alt text, so a guide built without its pictures still reads;
#   - NAVIGATION ("file|title,file|title") becomes the bar of links at the top.
foreach(variable SOURCE OUTPUT TEMPLATE CMARK PICTURES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "GuidePage.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${CMARK} --extension table --unsafe ${SOURCE}
                OUTPUT_VARIABLE BODY RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmark-gfm could not convert ${SOURCE}: ${errors}")
endif()

foreach(level 1 2 3 4)
  string(REGEX REPLACE "<h${level}>([^\n]*) {#([a-z0-9-]+)}</h${level}>"
         "<h${level} id=\"\\2\"><a name=\"\\2\"></a>\\1</h${level}>" BODY "${BODY}")
endforeach()

set(TITLE "Setwright user guide")
if(BODY MATCHES "<h1[^>]*>(<a name=\"[^\"]*\"></a>)?([^<\n]*)</h1>" AND NOT CMAKE_MATCH_2 STREQUAL TITLE)
  set(TITLE "${CMAKE_MATCH_2} - ${TITLE}")
endif()

string(REGEX MATCHALL "<img src=\"pictures/[^\"]+\" alt=\"[^\"]*\" />" pictures "${BODY}")
foreach(picture IN LISTS pictures)
  string(REGEX MATCH "src=\"pictures/([^\"]+)\" alt=\"([^\"]*)\"" parts "${picture}")
  if(NOT EXISTS "${PICTURES}/${CMAKE_MATCH_1}")
    string(REPLACE "${picture}" "<span class=\"missing\">[Picture: ${CMAKE_MATCH_2}]</span>" BODY "${BODY}")
  endif()
endforeach()

set(NAV "")
string(REPLACE "," ";" NAVIGATION "${NAVIGATION}")
foreach(entry IN LISTS NAVIGATION)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 file)
  list(GET entry 1 title)
  string(APPEND NAV "<a href=\"${file}.html\">${title}</a> &middot; ")
endforeach()
string(REGEX REPLACE " &middot; $" "" NAV "${NAV}")

configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
