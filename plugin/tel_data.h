/* The layout of the table unit `tel_data`, which tel_datagen generates from one table in plugin/data/
 * (or a table of the user's own). Private to the plug-in: nothing here is exported.
 *
 * Every text is stored as the ShortText it is handed out as: byte 0 the length N (0 to 255), then N bytes
 * of code page 932, so an export copies exactly text[0] + 1 bytes and never needs to measure anything.
 */
#ifndef ZARN_TEL_DATA_H
#define ZARN_TEL_DATA_H

#include <stdint.h>

typedef struct TelRow {
    const unsigned char* key;     /* the number prefix, ASCII digits */
    const unsigned char* carrier; /* the carrier name */
} TelRow;

typedef struct TelTable {
    const TelRow* rows; /* count rows in ascending key order; null when count is 0 */
    int32_t count;
    const unsigned char* summary;
    const unsigned char* url;
    int32_t date; /* the date of the data as getDate hands it out: whole days since 30 December 1899 */
} TelTable;

extern const TelTable tel_table;

#endif /* ZARN_TEL_DATA_H */
