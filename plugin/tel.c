/* The dictionary plug-in `tel`: hands out the table of its `tel_data` unit through the six exports of
 * tel_abi.h. One source, built once per table; it links against nothing but the C library. */
#include "tel_abi.h"
#include "tel_data.h"

#include <string.h>

/* Copies a stored ShortText: its length byte and exactly that many text bytes, nothing beyond. */
static void copy_short_text(unsigned char* buffer, const unsigned char* text)
{
    memcpy(buffer, text, (size_t)text[0] + 1u);
}

/* Days from 1970-01-01 to the given civil date in the proleptic Gregorian calendar. */
static int32_t days_from_civil(int year, int month, int day)
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int year_of_era = y - era * 400;
    const int month_from_march = month > 2 ? month - 3 : month + 9;
    const int day_of_year = (153 * month_from_march + 2) / 5 + day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return (int32_t)(era * 146097 + day_of_era - 719468);
}

/* 1970-01-01 as an OLE Automation date (days since 1899-12-30). */
enum { OLE_DAY_OF_UNIX_EPOCH = 25569 };

int32_t TEL_CALL getCount(void)
{
    return tel_table.count;
}

void TEL_CALL gettel(unsigned char* buffer, int32_t index)
{
    copy_short_text(buffer, tel_table.rows[index].key);
}

void TEL_CALL getCareer(unsigned char* buffer, int32_t index)
{
    copy_short_text(buffer, tel_table.rows[index].carrier);
}

void TEL_CALL getSummary(unsigned char* buffer)
{
    copy_short_text(buffer, tel_table.summary);
}

void TEL_CALL getURL(unsigned char* buffer)
{
    copy_short_text(buffer, tel_table.url);
}

double TEL_CALL getDate(void)
{
    return (double)(days_from_civil(tel_table.year, tel_table.month, tel_table.day) + OLE_DAY_OF_UNIX_EPOCH);
}
