/* The one entry point of libvornik: the text of the QR code in an image file.
 *
 * Ownership: the returned pointer belongs to the library. It is never null, points to
 * NUL-terminated valid UTF-8, and stays valid on the calling thread until that same thread
 * calls read_qr_ffi again. Callers copy it and never free it. The library never keeps or frees
 * the argument strings; they stay the caller's.
 *
 * Thread safety: any number of threads may call read_qr_ffi at once. No exception crosses this
 * boundary; every failure (missing file, unknown or corrupt image, image over the pixel limit,
 * out of memory) answers with the empty string.
 */
#ifndef VORNIK_READ_QR_H
#define VORNIK_READ_QR_H

#if defined(_WIN32)
#define VORNIK_EXPORT __declspec(dllexport)
#else
#define VORNIK_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* path:   NUL-terminated UTF-8 path of an image file on the local disk. The format is found from
 *         the file's content, not its name: JPEG, PNG, TIFF, WebP, BMP, GIF, TGA and the camera
 *         raw formats LibRaw opens.
 * option: NUL-terminated decimal text.
 *         "0" (and anything unrecognised) is the fast mode: it stops at the first scale that
 *         yields a code, and looks at full resolution only where the smaller scales saw
 *         something code-like.
 *         "1" is the thorough mode: every scale, extra binarizers and an inverted pass, even
 *         where nothing code-like was seen. Slower on images without a code.
 * Returns the text of the QR code, of the largest one when there are several, or "" when the
 * image holds no readable QR code. A text that holds a zero byte is cut there. */
VORNIK_EXPORT const char* read_qr_ffi(const char* path, const char* option);

#ifdef __cplusplus
}
#endif

#endif
