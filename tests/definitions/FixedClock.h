// A fixed local time for the texts that carry the clock: 9 March 2024, 13:45:07.
#pragma once

#include <ctime>

inline std::tm march9()
{
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 9;
    time.tm_hour = 13;
    time.tm_min = 45;
    time.tm_sec = 7;
    return time;
}
