# Turns the page help2man wrote from a program's --help into a manual page with the sections a reader looks
# for: the "usage:" line becomes SYNOPSIS, and the help's headings become sections of their own
# ("Commands:" COMMANDS, the first group of options OPTIONS, "Environment:" ENVIRONMENT, "Files:" FILES,
# "Exit status:" EXIT STATUS); other headings stay subsections, without their colon.
# Run as: cmake -DPAGE=file.1 -P ManSections.cmake
file(READ ${PAGE} text)

# SYNOPSIS from the usage line at the top of the program's help (after any description the include file gave).
string(REGEX MATCH "\n[Uu]sage: ([^ \n]+) ([^\n]*)\n" usage "${text}")
if(usage)
  set(program "${CMAKE_MATCH_1}")
  set(arguments "${CMAKE_MATCH_2}")
  string(REPLACE "\\-" "-" arguments "${arguments}")
  string(REPLACE "-" "\\-" arguments "${arguments}")
  string(REPLACE "${usage}" "\n" text "${text}")
  string(REPLACE "\n.PP\n\n" "\n.PP\n" text "${text}")
  string(REPLACE "\n.SH DESCRIPTION\n" "\n.SH SYNOPSIS\n.B ${program}\n${arguments}\n.SH DESCRIPTION\n" text "${text}")
endif()

set(options_started FALSE)
string(REGEX MATCHALL "\n\\.SS \"[^\"\n]*:\"\n" headings "${text}")
foreach(heading IN LISTS headings)
  string(REGEX REPLACE "\n\\.SS \"([^\"\n]*):\"\n" "\\1" name "${heading}")
  if(name STREQUAL "Commands")
    set(section "\n.SH COMMANDS\n")
  elseif(name STREQUAL "Environment")
    set(section "\n.SH ENVIRONMENT\n")
  elseif(name STREQUAL "Files")
    set(section "\n.SH FILES\n")
  elseif(name STREQUAL "Exit status")
    set(section "\n.SH \"EXIT STATUS\"\n")
  elseif(name STREQUAL "Options")
    set(section "\n.SH OPTIONS\n")
    set(options_started TRUE)
  elseif(NOT options_started)
    set(section "\n.SH OPTIONS\n.SS \"${name}\"\n")
    set(options_started TRUE)
  else()
    set(section "\n.SS \"${name}\"\n")
  endif()
  string(REPLACE "${heading}" "${section}" text "${text}")
endforeach()
file(WRITE ${PAGE} "${text}")
