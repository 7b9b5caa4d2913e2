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
    return (double)tel_table.date;
}
