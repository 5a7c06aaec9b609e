/* The entry points of libvornik: the QR code in an image file, as a bare text (vornik_read) or
 * with the reason there is none and where the code sits (vornik_read_with_status); a code of any
 * of a chosen set of symbologies, with the symbology's name (vornik_read_codes), and every code
 * of a frame that shows several (vornik_read_all_codes, since 1.2); and the library's version
 * (vornik_version).
 *
 * read_qr_ffi and read_qr_status_ffi are the first names of vornik_read and
 * vornik_read_with_status, kept for the callers written against them: each is the same function
 * as its new name (an alias of the same address where the platform has them), so the two names
 * share one answer buffer.
 *
 * Ownership: every pointer returned, and every pointer inside a returned record, belongs to the
 * library. None is ever null; texts are NUL-terminated valid UTF-8. They stay valid on the
 * calling thread until that same thread calls the same function again, under either of its
 * names. Callers copy what they need and never free anything. The library never keeps or frees
 * the argument strings; they stay the caller's.
 *
 * Thread safety: any number of threads may call any of these functions at once. No exception
 * crosses this boundary; every failure becomes an answer.
 */
#ifndef VORNIK_READ_QR_H
#define VORNIK_READ_QR_H

#include <stdint.h>

#if defined(_WIN32)
#define VORNIK_EXPORT __declspec(dllexport)
#else
#define VORNIK_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The arguments of the reads:
 * path:   NUL-terminated UTF-8 path of an image file on the local disk. The format is found from
 *         the file's content, not its name: JPEG, PNG, TIFF, WebP, BMP, GIF, TGA and the camera
 *         raw formats LibRaw opens.
 * option: NUL-terminated decimal text.
 *         "0" (and anything unrecognised) is the fast mode: it stops at the first scale that
 *         yields a code, and looks at full resolution only where the smaller scales saw
 *         something code-like.
 *         "1" is the thorough mode: every scale, extra binarizers and an inverted pass, even
 *         where nothing code-like was seen. Slower on images without a code. */

/* Returns the text of the QR code, of the largest one when there are several, or "" when there
 * is none for any reason: no code, a code that could not be decoded, a file that could not be
 * read. A zero byte in a code's text becomes a blank (" "), so the text is never cut short. */
VORNIK_EXPORT const char* vornik_read(const char* path, const char* option);

/* What one read found. The values are fixed; new ones may be added, so treat an unknown one as
 * VORNIK_UNREADABLE. */
typedef enum vornik_status {
    VORNIK_CODE = 0,        /* a code was read: `text` holds it */
    VORNIK_NO_CODE = 1,     /* the image shows nothing code-like */
    VORNIK_UNDECODABLE = 2, /* a symbol was located but could not be decoded (damaged, blurred,
                               glare, a finder pattern hidden): `corners` say where it is */
    VORNIK_UNREADABLE = 3   /* the file is missing, cannot be read, is not an image, or is a
                               damaged one: `reason` says which, in words fit for a user */
} vornik_status;

typedef struct vornik_point {
    int32_t x;
    int32_t y;
} vornik_point;

typedef struct vornik_read_status {
    int32_t status;     /* a vornik_status */
    const char* text;   /* VORNIK_CODE: the code's text, a zero byte as a blank; else "" */
    const char* reason; /* VORNIK_UNREADABLE: why; otherwise "" */
    int32_t width;      /* the image's size in pixels (for a raw file, of the preview read); */
    int32_t height;     /*   0 and 0 when VORNIK_UNREADABLE */
    /* VORNIK_CODE and VORNIK_UNDECODABLE: the symbol's corners in the image's pixels, in the
     * symbol's own order: top-left, top-right, bottom-right, bottom-left (the finder patterns
     * sit at the first, second and fourth). A symbol located by two finder patterns, its third
     * hidden, goes round in the same order but may start at another corner. Otherwise all
     * zero. */
    vornik_point corners[4];
} vornik_read_status;

/* Reads one file and answers with its status; the same search as vornik_read, so a text that
 * one finds the other finds too. (Not vornik_read_status: that is the record's type.) */
VORNIK_EXPORT const vornik_read_status* vornik_read_with_status(const char* path,
                                                                const char* option);

/* The symbologies that vornik_read_codes may look for, as bits of one set. */
typedef enum vornik_symbology {
    VORNIK_QR_CODE = 1 << 0,
    VORNIK_MICRO_QR_CODE = 1 << 1,
    VORNIK_DATA_MATRIX = 1 << 2,
    VORNIK_AZTEC = 1 << 3,
    VORNIK_PDF417 = 1 << 4,
    VORNIK_CODE_128 = 1 << 5,
    VORNIK_CODE_39 = 1 << 6,
    VORNIK_CODE_93 = 1 << 7,
    VORNIK_CODABAR = 1 << 8,
    VORNIK_ITF = 1 << 9,
    VORNIK_EAN_UPC = 1 << 10 /* EAN-13, EAN-8, UPC-A and UPC-E */
} vornik_symbology;

typedef struct vornik_code_status {
    /* As vornik_read_with_status answers, over the symbologies asked for. VORNIK_UNDECODABLE
     * is only ever a QR code located but not decoded. */
    vornik_read_status read;
    /* VORNIK_CODE: the one vornik_symbology bit of the code read; otherwise 0. */
    uint32_t symbology;
    /* VORNIK_CODE: the symbology's name, one of "QR Code", "Micro QR Code", "Data Matrix",
     * "Aztec", "PDF417", "Code 128", "Code 39", "Code 93", "Codabar", "ITF", "EAN-13", "EAN-8",
     * "UPC-A", "UPC-E"; otherwise "". */
    const char* symbology_name;
} vornik_code_status;

/* Reads one file for a code of any symbology in `symbologies`, a set of vornik_symbology bits.
 * 0, or a set with no bit this version knows, is QR Code alone: the very search, answers and
 * cost of vornik_read_with_status. QR codes are looked for first, as that search does, and a
 * QR code read is the answer; the other symbologies are looked for only when it finds none,
 * and only those in the set, so that a code of a symbology left out (an EAN on a product in
 * the frame) is never an answer. Of several such codes in one image the answer is the first
 * that the search meets, not the largest. The fast mode looks for them at the scale that the QR
 * search starts at (a quarter of a 24 MP frame's sides), where a linear code's label must span
 * about a fifth of the frame's width; the thorough mode goes on to the larger scales. The record
 * and its texts follow the rules above; they stay valid until the same thread calls
 * vornik_read_codes again. */
VORNIK_EXPORT const vornik_code_status* vornik_read_codes(const char* path, const char* option,
                                                          uint32_t symbologies);

/* One code of a frame. */
typedef struct vornik_code {
    uint32_t symbology;         /* its one vornik_symbology bit */
    const char* symbology_name; /* as vornik_code_status names it */
    const char* text;           /* a zero byte as a blank, as everywhere */
    vornik_point corners[4];    /* in the image's pixels, in the symbol's own order */
} vornik_code;

typedef struct vornik_codes_status {
    /* Exactly what vornik_read_codes answers for the same arguments. */
    vornik_code_status first;
    /* VORNIK_CODE: how many codes `codes` holds, 1 or more; otherwise 0. */
    int32_t count;
    /* The distinct codes read, largest first: codes[0] is the code of `first`. Two codes of one
     * text are one. They are the codes of the one scan that read `first` (the search stops at
     * the first scale and pass that read a code), so a frame's much smaller code, which only a
     * larger scale would read, may be missing; cards of like size in one frame are read
     * together. Only QR codes come more than one to a frame: the other symbologies give the
     * first code their search meets. */
    const vornik_code* codes;
} vornik_codes_status;

/* vornik_read_codes, with every distinct code that its read found. Same search, same cost; the
 * record and every text and array in it stay valid until the same thread calls
 * vornik_read_all_codes again. */
VORNIK_EXPORT const vornik_codes_status* vornik_read_all_codes(const char* path, const char* option,
                                                               uint32_t symbologies);

/* The library's version, "MAJOR.MINOR.PATCH". MAJOR is the number in the library's file name
 * (libvornik.so.1): it grows only when an entry point changes in a way that an earlier caller
 * would notice. MINOR grows when something is added. The text is the library's, never null. */
VORNIK_EXPORT const char* vornik_version(void);

/* The first names of the two reads: the same functions, same arguments, same answers. */
VORNIK_EXPORT const char* read_qr_ffi(const char* path, const char* option);
VORNIK_EXPORT const vornik_read_status* read_qr_status_ffi(const char* path, const char* option);

#ifdef __cplusplus
}
#endif

#endif
