/*
 * Describes the application; each home() call makes a new, unparented page.
 */
#include "entry/my_app.h"

#include "entry/brindle_page.h"

namespace brindle {

Application MyApp::build() const {
    return {QStringLiteral("Brindle"), [] { return new BrindlePage; }};
}

} // namespace brindle
