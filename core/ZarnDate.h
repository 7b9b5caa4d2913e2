// The date a plug-in hands out: an OLE Automation date, whole days counted from 30 December 1899. The
// table generator turns a table's calendar date into that day number, and the loader turns the number
// back into a calendar date; both go through these two functions.
#pragma once

#include <chrono>

namespace zarn {

inline constexpr std::chrono::sys_days kOleDayZero{std::chrono::December / 30 / 1899};

// The day number of a calendar date (which must be ok()).
constexpr int OleDayOf(std::chrono::year_month_day date)
{
    return (std::chrono::sys_days{date} - kOleDayZero).count();
}

// The calendar date of a day number.
constexpr std::chrono::year_month_day DateOfOleDay(int day)
{
    return kOleDayZero + std::chrono::days{day};
}

}  // namespace zarn
