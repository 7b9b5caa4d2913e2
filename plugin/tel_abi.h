/* The boundary between the program and a dictionary plug-in (a `tel` library).
 *
 * A plug-in is a shared library that hands out one table of number prefixes and carrier names plus four
 * describing values through exactly six functions, exported by these names. Only plain C crosses the
 * boundary; this header compiles as C and as C++.
 *
 * Texts cross as a ShortText: a caller-owned buffer of 256 bytes; byte 0 holds the length N (0 to 255),
 * bytes 1 to N the text in code page 932, no terminating NUL. The callee writes exactly N + 1 bytes.
 *
 * Every function is pure and needs no initialisation: any order, any number of calls, no state.
 * None checks its index: the caller guarantees 0 <= index < getCount().
 */
#ifndef ZARN_TEL_ABI_H
#define ZARN_TEL_ABI_H

#include <stdint.h>

/* On 32-bit Windows the exports use stdcall (arguments right to left, callee cleans up); elsewhere the
 * platform's default C convention. */
#if defined(_WIN32) && !defined(_WIN64)
#define TEL_CALL __stdcall
#else
#define TEL_CALL
#endif

/* Only the six functions are visible; a plug-in is built with hidden visibility by default. On Windows
 * the build names them in tel.def instead, which keeps 32-bit stdcall names undecorated ("getCount", not
 * "getCount@0"), so the program finds them by their plain names. */
#if defined(_WIN32)
#define TEL_EXPORT
#else
#define TEL_EXPORT __attribute__((visibility("default")))
#endif

#define TEL_SHORTTEXT_SIZE 256
#define TEL_SHORTTEXT_MAX 255

#ifdef __cplusplus
extern "C" {
#endif

/* Number of rows, 0 or more. */
typedef int32_t(TEL_CALL* tel_getCount_fn)(void);
/* Writes the key (number prefix) of row index into buffer (a 256-byte ShortText). */
typedef void(TEL_CALL* tel_gettel_fn)(unsigned char* buffer, int32_t index);
/* Writes the carrier name of row index into buffer; row index's key and carrier belong together. */
typedef void(TEL_CALL* tel_getCareer_fn)(unsigned char* buffer, int32_t index);
/* Writes the data set's short title into buffer. */
typedef void(TEL_CALL* tel_getSummary_fn)(unsigned char* buffer);
/* Writes the address of the web page the table was compiled from into buffer. */
typedef void(TEL_CALL* tel_getURL_fn)(unsigned char* buffer);
/* The date of the data as an OLE Automation date: days since 30 December 1899, whole days. */
typedef double(TEL_CALL* tel_getDate_fn)(void);

#ifdef TEL_BUILDING_PLUGIN
TEL_EXPORT int32_t TEL_CALL getCount(void);
TEL_EXPORT void TEL_CALL gettel(unsigned char* buffer, int32_t index);
TEL_EXPORT void TEL_CALL getCareer(unsigned char* buffer, int32_t index);
TEL_EXPORT void TEL_CALL getSummary(unsigned char* buffer);
TEL_EXPORT void TEL_CALL getURL(unsigned char* buffer);
TEL_EXPORT double TEL_CALL getDate(void);
#endif

#ifdef __cplusplus
}
#endif

#endif /* ZARN_TEL_ABI_H */
