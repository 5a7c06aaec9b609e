/*
 * Finds the largest QR code in a grey image by handing the pixels to zbar, whose functions are
 * looked up by name at run time rather than linked. A scan first obtains the table of function
 * pointers and reports nothing found if it is null, so a machine without the library behaves like
 * an image without a code. It then creates a scanner and an image wrapper, configures them, scans,
 * and walks the symbols found, copying the best one into the result before both zbar objects are
 * destroyed.
 */
#include "zbar_reader.h"

#include "code_text.h"
#include "runtime_library.h"

#include <cmath>
#include <zbar.h>

namespace vornik {
namespace {

// zbar's library pulls in D-Bus, X11 and V4L: linked directly it would add several
// milliseconds to the start of every process, for the few frames that need it. Only the
// functions below are used.
struct ZbarApi {
    // Each pointer's signature has to match zbar's C declaration by hand, since binding by name
    // gives the compiler nothing to check it against.
    zbar::zbar_image_scanner_t* (*scannerCreate)();
    void (*scannerDestroy)(zbar::zbar_image_scanner_t*);
    int (*scannerSetConfig)(zbar::zbar_image_scanner_t*, zbar::zbar_symbol_type_t,
                            zbar::zbar_config_t, int);
    zbar::zbar_image_t* (*imageCreate)();
    void (*imageDestroy)(zbar::zbar_image_t*);
    void (*imageSetFormat)(zbar::zbar_image_t*, unsigned long);
    void (*imageSetSize)(zbar::zbar_image_t*, unsigned, unsigned);
    void (*imageSetData)(zbar::zbar_image_t*, const void*, unsigned long,
                         zbar::zbar_image_cleanup_handler_t*);
    int (*scanImage)(zbar::zbar_image_scanner_t*, zbar::zbar_image_t*);
    const zbar::zbar_symbol_t* (*firstSymbol)(const zbar::zbar_image_t*);
    const zbar::zbar_symbol_t* (*nextSymbol)(const zbar::zbar_symbol_t*);
    zbar::zbar_symbol_type_t (*symbolType)(const zbar::zbar_symbol_t*);
    const char* (*symbolData)(const zbar::zbar_symbol_t*);
    unsigned (*symbolDataLength)(const zbar::zbar_symbol_t*);
    unsigned (*locSize)(const zbar::zbar_symbol_t*);
    int (*locX)(const zbar::zbar_symbol_t*, unsigned);
    int (*locY)(const zbar::zbar_symbol_t*, unsigned);
};

// Gives the filled table, or null if the library doesn't open or one name can't be bound. The &&
// chain stops at the first failure, and the partly filled table is then never handed out, so
// callers need no null checks on single pointers.
const ZbarApi* loadZbar() {
#if defined(__APPLE__)
    void* library = openRuntimeLibrary("libzbar.0.dylib");
#else
    void* library = openRuntimeLibrary("libzbar.so.0");
#endif
    if (!library) return nullptr;
    static ZbarApi api;
    const bool bound =
        bindFunction(library, "zbar_image_scanner_create", api.scannerCreate) &&
        bindFunction(library, "zbar_image_scanner_destroy", api.scannerDestroy) &&
        bindFunction(library, "zbar_image_scanner_set_config", api.scannerSetConfig) &&
        bindFunction(library, "zbar_image_create", api.imageCreate) &&
        bindFunction(library, "zbar_image_destroy", api.imageDestroy) &&
        bindFunction(library, "zbar_image_set_format", api.imageSetFormat) &&
        bindFunction(library, "zbar_image_set_size", api.imageSetSize) &&
        bindFunction(library, "zbar_image_set_data", api.imageSetData) &&
        bindFunction(library, "zbar_scan_image", api.scanImage) &&
        bindFunction(library, "zbar_image_first_symbol", api.firstSymbol) &&
        bindFunction(library, "zbar_symbol_next", api.nextSymbol) &&
        bindFunction(library, "zbar_symbol_get_type", api.symbolType) &&
        bindFunction(library, "zbar_symbol_get_data", api.symbolData) &&
        bindFunction(library, "zbar_symbol_get_data_length", api.symbolDataLength) &&
        bindFunction(library, "zbar_symbol_get_loc_size", api.locSize) &&
        bindFunction(library, "zbar_symbol_get_loc_x", api.locX) &&
        bindFunction(library, "zbar_symbol_get_loc_y", api.locY);
    return bound ? &api : nullptr;
}

// Shoelace formula over the symbol's location points, with j wrapping to 0 to close the outline.
// Corners (0,0), (0,10), (10,10), (10,0) sum to -200, which gives 100; the absolute value makes
// the winding direction irrelevant. Fewer than three points give 0.
double polygonArea(const ZbarApi& z, const zbar::zbar_symbol_t* symbol) {
    const unsigned n = z.locSize(symbol);
    double sum = 0;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned j = (i + 1) % n;
        // Widened to double before multiplying, so large coordinates can't overflow int.
        sum += static_cast<double>(z.locX(symbol, i)) * z.locY(symbol, j) -
               static_cast<double>(z.locX(symbol, j)) * z.locY(symbol, i);
    }
    return std::abs(sum) / 2;
}

} // namespace

ScanResult scanWithZbar(const GreyImage& image) {
    ScanResult result;
    const ZbarApi* z = loadedOnce<loadZbar>();
    if (!z || image.empty()) return result;

    zbar::zbar_image_scanner_t* scanner = z->scannerCreate();
    zbar::zbar_image_t* zimage = z->imageCreate();
    if (scanner && zimage) {
        // ZBAR_NONE addresses every symbology at once, so this must come before QR is enabled; in
        // the other order it would switch QR off again.
        z->scannerSetConfig(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        z->scannerSetConfig(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
        // The code's bytes as they are: the text is made from them by the one rule for every
        // engine, not by zbar's own guess at the character set.
        z->scannerSetConfig(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
        z->imageSetFormat(zimage, zbar_fourcc('Y', '8', '0', '0'));
        z->imageSetSize(zimage, static_cast<unsigned>(image.width),
                        static_cast<unsigned>(image.height));
        // Without a cleanup handler zbar doesn't free the pixels: they still belong to the
        // caller's image and must outlive zimage.
        z->imageSetData(zimage, image.pixels.data(), image.pixels.size(), nullptr);
        // Zero means no symbols and a negative value an error; both leave the result as not found.
        if (z->scanImage(scanner, zimage) > 0) {
            for (auto* s = z->firstSymbol(zimage); s; s = z->nextSymbol(s)) {
                if (z->symbolType(s) != zbar::ZBAR_QRCODE) continue;
                const double area = polygonArea(*z, s);
                // The first QR symbol is taken even if its area is 0, and on a tie the earlier one
                // stays.
                if (result.found && area <= result.area) continue;
                result.found = true;
                result.area = area;
                // Built from pointer and length because binary data may contain zero bytes. The
                // copy is also needed because the symbol's data goes away with the image.
                result.text = codeText(std::string(z->symbolData(s), z->symbolDataLength(s)), {});
                // zbar gives a QR code's four corners, though not always starting at the top left.
                if (z->locSize(s) == 4)
                    for (unsigned i = 0; i < 4; ++i)
                        result.corners[i] = {static_cast<double>(z->locX(s, i)),
                                             static_cast<double>(z->locY(s, i))};
            }
        }
    }
    // Either creation may have failed on its own, so each object is checked separately.
    if (zimage) z->imageDestroy(zimage);
    if (scanner) z->scannerDestroy(scanner);
    return result;
}

} // namespace vornik
