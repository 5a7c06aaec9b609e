#include "zbar_reader.h"

#include "code_text.h"

#include <cmath>
#include <dlfcn.h>
#include <mutex>
#include <zbar.h>

namespace vornik {
namespace {

// zbar's library pulls in D-Bus, X11 and V4L: linked directly it would add several
// milliseconds to the start of every process, for the few frames that need it. Only the
// functions below are used.
struct ZbarApi {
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

template <typename F> bool bind(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    return slot != nullptr;
}

const ZbarApi* loadZbar() {
#if defined(__APPLE__)
    void* library = dlopen("libzbar.0.dylib", RTLD_NOW | RTLD_LOCAL);
#else
    void* library = dlopen("libzbar.so.0", RTLD_NOW | RTLD_LOCAL);
#endif
    if (!library) return nullptr;
    static ZbarApi api;
    const bool bound = bind(library, "zbar_image_scanner_create", api.scannerCreate) &&
                       bind(library, "zbar_image_scanner_destroy", api.scannerDestroy) &&
                       bind(library, "zbar_image_scanner_set_config", api.scannerSetConfig) &&
                       bind(library, "zbar_image_create", api.imageCreate) &&
                       bind(library, "zbar_image_destroy", api.imageDestroy) &&
                       bind(library, "zbar_image_set_format", api.imageSetFormat) &&
                       bind(library, "zbar_image_set_size", api.imageSetSize) &&
                       bind(library, "zbar_image_set_data", api.imageSetData) &&
                       bind(library, "zbar_scan_image", api.scanImage) &&
                       bind(library, "zbar_image_first_symbol", api.firstSymbol) &&
                       bind(library, "zbar_symbol_next", api.nextSymbol) &&
                       bind(library, "zbar_symbol_get_type", api.symbolType) &&
                       bind(library, "zbar_symbol_get_data", api.symbolData) &&
                       bind(library, "zbar_symbol_get_data_length", api.symbolDataLength) &&
                       bind(library, "zbar_symbol_get_loc_size", api.locSize) &&
                       bind(library, "zbar_symbol_get_loc_x", api.locX) &&
                       bind(library, "zbar_symbol_get_loc_y", api.locY);
    // The library stays loaded for the life of the process: unloading it under a thread that
    // still scans would be worse than the few pages it keeps.
    return bound ? &api : nullptr;
}

const ZbarApi* zbarApi() {
    static std::once_flag once;
    static const ZbarApi* api = nullptr;
    std::call_once(once, [] { api = loadZbar(); });
    return api;
}

double polygonArea(const ZbarApi& z, const zbar::zbar_symbol_t* symbol) {
    const unsigned n = z.locSize(symbol);
    double sum = 0;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned j = (i + 1) % n;
        sum += static_cast<double>(z.locX(symbol, i)) * z.locY(symbol, j) -
               static_cast<double>(z.locX(symbol, j)) * z.locY(symbol, i);
    }
    return std::abs(sum) / 2;
}

} // namespace

ScanResult scanWithZbar(const GreyImage& image) {
    ScanResult result;
    const ZbarApi* z = zbarApi();
    if (!z || image.empty()) return result;

    zbar::zbar_image_scanner_t* scanner = z->scannerCreate();
    zbar::zbar_image_t* zimage = z->imageCreate();
    if (scanner && zimage) {
        z->scannerSetConfig(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
        z->scannerSetConfig(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
        // The code's bytes as they are: the text is made from them by the one rule for every
        // engine, not by zbar's own guess at the character set.
        z->scannerSetConfig(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
        z->imageSetFormat(zimage, zbar_fourcc('Y', '8', '0', '0'));
        z->imageSetSize(zimage, static_cast<unsigned>(image.width),
                        static_cast<unsigned>(image.height));
        z->imageSetData(zimage, image.pixels.data(), image.pixels.size(), nullptr);
        if (z->scanImage(scanner, zimage) > 0) {
            for (auto* s = z->firstSymbol(zimage); s; s = z->nextSymbol(s)) {
                if (z->symbolType(s) != zbar::ZBAR_QRCODE) continue;
                const double area = polygonArea(*z, s);
                if (result.found && area <= result.area) continue;
                result.found = true;
                result.area = area;
                result.text = codeText(std::string(z->symbolData(s), z->symbolDataLength(s)), {});
                // zbar gives a QR code's four corners, though not always starting at the top left.
                if (z->locSize(s) == 4)
                    for (unsigned i = 0; i < 4; ++i)
                        result.corners[i] = {static_cast<double>(z->locX(s, i)),
                                             static_cast<double>(z->locY(s, i))};
            }
        }
    }
    if (zimage) z->imageDestroy(zimage);
    if (scanner) z->scannerDestroy(scanner);
    return result;
}

} // namespace vornik
