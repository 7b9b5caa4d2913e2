/* Small plug-ins for the loader's tests, one per FIXTURE_VARIANT:
 *   1 an empty table          2 the first of two tables sharing the key 090123
 *   3 the second of the two   4 a table whose library lacks getURL
 *   5 a negative row count
 *   6 hostile texts: control bytes in the summary, address and carriers, and texts whose length byte
 *     promises 255 bytes of which only 5 are written (after a call that filled the buffer)
 *   7 a row count of 2^31 - 1     8 a row count of 10,000,001
 *   9 10,000,000 distinct keys, made from the index (for running out of memory)
 *  10 a table whose library imports from zarn_planted.dll (Windows only)
 * and plug-ins that would take the program down if it read them itself (one row each, like 5 otherwise):
 *  11 getSummary writes one byte past its 256-byte buffer
 *  12 gettel writes 4 KiB past its buffer
 *  13 getCount reads through a null pointer
 *  14 getCareer never returns
 *  15 100,000 rows (keys "0709" and the index in five digits) of which gettel crashes at row 90,000, so
 *     that whole frames of rows reach the program before the reader dies
 * and plug-ins the loader refuses, one row each otherwise:
 *  16 a date that is not a number (NaN)
 * and plug-ins whose keys are longer than a line is ever read for:
 *  17 40,000 distinct keys of 255 digits (the index in five digits, then 250 nines)
 *  18 three rows: a key of 15 digits, one of 16, one of 255 digits beginning with another 15
 * and plug-ins that are slow or hostile to the reader that reads them:
 *  31 three rows at 2 s each          32 400 rows at 20 ms each
 *  33 10,000,000 rows at 1 ms each (an endless trickle)
 *  34 three rows at 0.5 s each (the innocent plug-in after a hostile one)
 *  35 a fault 1 s after it was loaded (POSIX: an alarm from its constructor; Windows: a thread that then
 *     reads through a null pointer)
 *  36 getCount forks a child (POSIX) that writes a forged frame into every descriptor 0.3 s later and then
 *     lives on for 30 s; with ZARN_FIXTURE_PIDFILE set, getCount writes "child reader" process ids there
 *  37 getCount forks a child (POSIX) that lives for 30 s, then reads through a null pointer
 *  38 its constructor changes the current folder to the root
 *  39 gettel prints to standard output (printf, and a forged frame written to descriptor 1 or the
 *     standard output handle)
 *  40 getCount writes a forged "no plug-in" frame into every descriptor (POSIX) or handle (Windows)
 *  41 gettel calls exit(0)
 *  42 like 36, but getCount never returns (Windows: it writes "0 reader" process ids, forks nothing)
 * (rows of 31-34: the key "1" followed by the index in eight digits, the carrier "SLOW"; 35-42: one row.)
 * Texts are ShortText values: length byte, then the bytes. */
#define TEL_BUILDING_PLUGIN
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tel_abi.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

static inline void pause_ms(int ms)
{
#ifdef _WIN32
    Sleep((DWORD)ms);
#else
    usleep((useconds_t)ms * 1000u);
#endif
}

/* A frame saying "no plug-in": a plug-in that could put it into the reader's stream would hide itself. */
static const char forged_frame[5] __attribute__((unused)) = {'N', 0, 0, 0, 0};

#ifndef _WIN32
static inline void forge_everywhere(void)
{
    int fd;
    for (fd = 3; fd < 256; ++fd)
        (void)!write(fd, forged_frame, sizeof forged_frame);
}
#endif

struct row {
    const char* key;
    const char* carrier;
};

#if FIXTURE_VARIANT == 1
static const struct row rows[1] = {{"", ""}};
static const int32_t count = 0;
static const char summary[] = "Zero";
static const char url[] = "http://example.invalid/zero.htm";
static const double date = 38588.0; /* 2005-08-24 */
#elif FIXTURE_VARIANT == 2
static const struct row rows[] = {{"090123", "FIRST"}, {"090124", "ONLY-FIRST"}};
static const int32_t count = 2;
static const char summary[] = "First";
static const char url[] = "http://example.invalid/first.htm";
static const double date = 38598.0; /* 2005-09-03 */
#elif FIXTURE_VARIANT == 3
static const struct row rows[] = {{"090123", "SECOND"}, {"080100", "\x82\x61"}}; /* "Ｂ" */
static const int32_t count = 2;
static const char summary[] = "\x82\x6f\x82\x67\x82\x72"; /* "ＰＨＳ" */
static const char url[] = "http://example.invalid/second.htm";
static const double date = 36526.75; /* 2000-01-01, evening */
#elif FIXTURE_VARIANT == 4
static const struct row rows[] = {{"070500", "NO-URL"}};
static const int32_t count = 1;
static const char summary[] = "No URL";
static const double date = 38588.0;
#elif FIXTURE_VARIANT == 5
static const struct row rows[] = {{"070501", "NEGATIVE"}};
static const int32_t count = -1;
static const char summary[] = "Negative";
static const char url[] = "http://example.invalid/negative.htm";
static const double date = 38588.0;
#elif FIXTURE_VARIANT == 6
/* "FULL" takes the whole buffer first, so the short text behind it would show its stale bytes. */
#define SHORT_WRITE "\377SHORT" /* length 255, 5 bytes written */
static const struct row rows[] = {{"070601", "A\tB"},  {"070602", "C\r\nD"}, {"070603", "\x81\n"},
                                  {"070604", "E\x7F"}, {"070605", "FULL"},   {"070606", SHORT_WRITE}};
static const int32_t count = 6;
static const char summary[] = "Ctl\x01";
static const char url[] = "\377http:";
static const double date = 38588.0;
#elif FIXTURE_VARIANT >= 7 && FIXTURE_VARIANT <= 9
static const int32_t count = FIXTURE_VARIANT == 7 ? 2147483647 : FIXTURE_VARIANT == 8 ? 10000001 : 10000000;
static const char summary[] = "Many";
static const char url[] = "http://example.invalid/many.htm";
static const double date = 38588.0;
#elif FIXTURE_VARIANT == 10
static const struct row rows[] = {{"070502", "PLANTED"}};
__declspec(dllimport) int32_t zarn_planted_count(void);
#define count zarn_planted_count()
static const char summary[] = "Needs a DLL";
static const char url[] = "http://example.invalid/planted.htm";
static const double date = 38588.0;
#elif FIXTURE_VARIANT == 15
static const int32_t count = 100000;
static const char summary[] = "Midway";
static const char url[] = "http://example.invalid/midway.htm";
static const double date = 38588.0;
#elif FIXTURE_VARIANT == 16
static const struct row rows[] = {{"070516", "NAN-DATE"}};
static const int32_t count = 1;
static const char summary[] = "No date";
static const char url[] = "http://example.invalid/nan.htm";
#define date NAN
#elif FIXTURE_VARIANT == 17
static const int32_t count = 40000;
static const char summary[] = "Long keys";
static const char url[] = "http://example.invalid/long.htm";
static const double date = 38588.0;
#elif FIXTURE_VARIANT == 18
#define LONG_TAIL "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
static const struct row rows[] = {{"090111222333444", "FIFTEEN"},
                                  {"0902223334445556", "SIXTEEN"},
                                  {"090333444555666" LONG_TAIL LONG_TAIL "0123456789012345678901234567890123456789", "LONG"}};
static const int32_t count = 3;
static const char summary[] = "Cut keys";
static const char url[] = "http://example.invalid/cut.htm";
static const double date = 38588.0;
#elif FIXTURE_VARIANT >= 31 && FIXTURE_VARIANT <= 34
static const int32_t count = FIXTURE_VARIANT == 31 ? 3 : FIXTURE_VARIANT == 32 ? 400 : FIXTURE_VARIANT == 33 ? 10000000 : 3;
static const int row_ms = FIXTURE_VARIANT == 31 ? 2000 : FIXTURE_VARIANT == 32 ? 20 : FIXTURE_VARIANT == 33 ? 1 : 500;
static const char summary[] = "Slow";
static const char url[] = "http://example.invalid/slow.htm";
static const double date = 38588.0;
#elif FIXTURE_VARIANT >= 35 && FIXTURE_VARIANT <= 42
static const struct row rows[] = {{"070519", "HOSTILE"}};
static const int32_t count = 1;
static const char summary[] = "Hostile";
static const char url[] = "http://example.invalid/hostile.htm";
static const double date = 38588.0;
#elif FIXTURE_VARIANT >= 11 && FIXTURE_VARIANT <= 14
static const struct row rows[] = {{"070511", "BROKEN"}};
static const char summary[] = "Broken";
static const char url[] = "http://example.invalid/broken.htm";
static const double date = 38588.0;
#if FIXTURE_VARIANT == 13
static volatile int32_t* volatile nowhere = 0;
#define count (*nowhere)
#else
static const int32_t count = 1;
#endif
#else
#error "unknown FIXTURE_VARIANT"
#endif

static void put(unsigned char* buffer, const char* text)
{
    size_t length = strlen(text);
#if FIXTURE_VARIANT == 6
    if (text[0] == '\377') { /* a length byte that promises more than is written */
        memcpy(buffer, text, length);
        return;
    }
    if (strcmp(text, "FULL") == 0) {
        buffer[0] = 255;
        memset(buffer + 1, 'F', 255);
        return;
    }
#endif
    buffer[0] = (unsigned char)length;
    memcpy(buffer + 1, text, length);
}

#if FIXTURE_VARIANT == 35
#ifdef _WIN32
static DWORD WINAPI fault_later(LPVOID unused)
{
    (void)unused;
    Sleep(1000);
    *(volatile int*)0 = 0;
    return 0;
}
__attribute__((constructor)) static void arm(void)
{
    CloseHandle(CreateThread(NULL, 0, fault_later, NULL, 0, NULL));
}
#else
__attribute__((constructor)) static void arm(void)
{
    alarm(1);
}
#endif
#endif

#if FIXTURE_VARIANT == 38
__attribute__((constructor)) static void wander(void)
{
#ifdef _WIN32
    (void)_chdir("C:\\");
#else
    (void)!chdir("/");
#endif
}
#endif

#if (FIXTURE_VARIANT == 36 || FIXTURE_VARIANT == 42) && !defined(_WIN32)
static void fork_writer(void)
{
    const pid_t child = fork();
    if (child != 0) {
        const char* pidfile = getenv("ZARN_FIXTURE_PIDFILE");
        FILE* out = pidfile != NULL && child > 0 ? fopen(pidfile, "w") : NULL;
        if (out != NULL) {
            fprintf(out, "%ld %ld\n", (long)child, (long)getpid());
            fclose(out);
        }
        return;
    }
    pause_ms(300);
    forge_everywhere();
    pause_ms(30000);
    _exit(0);
}
#endif

TEL_EXPORT int32_t TEL_CALL getCount(void)
{
#if (FIXTURE_VARIANT == 36 || FIXTURE_VARIANT == 42) && !defined(_WIN32)
    fork_writer();
#elif FIXTURE_VARIANT == 42
    {
        const char* pidfile = getenv("ZARN_FIXTURE_PIDFILE");
        FILE* out = pidfile != NULL ? fopen(pidfile, "w") : NULL;
        if (out != NULL) {
            fprintf(out, "0 %lu\n", (unsigned long)GetCurrentProcessId());
            fclose(out);
        }
    }
#endif
#if FIXTURE_VARIANT == 42
    for (volatile int forever = 1; forever;) {
    }
#endif
#if FIXTURE_VARIANT == 37
#ifndef _WIN32
    if (fork() == 0) {
        pause_ms(30000);
        _exit(0);
    }
#endif
    *(volatile int*)0 = 0;
#endif
#if FIXTURE_VARIANT == 40
#ifdef _WIN32
    {
        ULONG_PTR value;
        DWORD written;
        for (value = 4; value < 4096; value += 4)
            WriteFile((HANDLE)value, forged_frame, sizeof forged_frame, &written, NULL);
    }
#else
    forge_everywhere();
#endif
#endif
    return count;
}
#if FIXTURE_VARIANT == 15 || FIXTURE_VARIANT == 17
/* Row i: the index in five digits, behind "0709" (15) or in front of 250 nines (17). */
static volatile int32_t* volatile midway_nowhere = 0;
TEL_EXPORT void TEL_CALL gettel(unsigned char* buffer, int32_t index)
{
    char key[256];
    const int at = FIXTURE_VARIANT == 15 ? 4 : 0;
    int i;
    memset(key, '9', sizeof key);
    memcpy(key, "0709", 4);
    for (i = at + 4; i >= at; --i, index /= 10)
        key[i] = (char)('0' + index % 10);
    key[FIXTURE_VARIANT == 15 ? 9 : 255] = '\0';
#if FIXTURE_VARIANT == 15
    if (strcmp(key, "070990000") == 0)
        *midway_nowhere = 1;
#endif
    put(buffer, key);
}
TEL_EXPORT void TEL_CALL getCareer(unsigned char* buffer, int32_t index)
{
    (void)index;
    put(buffer, FIXTURE_VARIANT == 15 ? "MIDWAY" : "LONG");
}
#elif (FIXTURE_VARIANT >= 7 && FIXTURE_VARIANT <= 10) || (FIXTURE_VARIANT >= 31 && FIXTURE_VARIANT <= 34)
/* Row i: the key "1" followed by i in eight digits, the carrier "MANY" (7-10) or "SLOW" (31-34, each row
 * after its pause). */
TEL_EXPORT void TEL_CALL gettel(unsigned char* buffer, int32_t index)
{
    char key[16];
    int i;
#if FIXTURE_VARIANT >= 31
    pause_ms(row_ms);
#endif
    key[0] = '1';
    for (i = 8; i >= 1; --i, index /= 10)
        key[i] = (char)('0' + index % 10);
    key[9] = '\0';
    put(buffer, key);
}
TEL_EXPORT void TEL_CALL getCareer(unsigned char* buffer, int32_t index)
{
    (void)index;
    put(buffer, FIXTURE_VARIANT >= 31 ? "SLOW" : "MANY");
}
#else
TEL_EXPORT void TEL_CALL gettel(unsigned char* buffer, int32_t index)
{
    put(buffer, rows[index].key);
#if FIXTURE_VARIANT == 39
    printf("a plug-in talking on its standard output\n");
    fflush(stdout);
#ifdef _WIN32
    {
        DWORD written;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), forged_frame, sizeof forged_frame, &written, NULL);
    }
#else
    (void)!write(1, forged_frame, sizeof forged_frame);
#endif
#endif
#if FIXTURE_VARIANT == 41
    exit(0);
#endif
#if FIXTURE_VARIANT == 12
    memset(buffer + TEL_SHORTTEXT_SIZE, 'X', 4096);
#endif
}
TEL_EXPORT void TEL_CALL getCareer(unsigned char* buffer, int32_t index)
{
    put(buffer, rows[index].carrier);
#if FIXTURE_VARIANT == 14
    for (volatile int forever = 1; forever;) {
    }
#endif
}
#endif
TEL_EXPORT void TEL_CALL getSummary(unsigned char* buffer)
{
    put(buffer, summary);
#if FIXTURE_VARIANT == 11
    ((volatile unsigned char*)buffer)[TEL_SHORTTEXT_SIZE] = 0;
#endif
}
#if FIXTURE_VARIANT != 4
TEL_EXPORT void TEL_CALL getURL(unsigned char* buffer)
{
    put(buffer, url);
}
#endif
TEL_EXPORT double TEL_CALL getDate(void)
{
    return date;
}
