// The root element of Brindle: a window titled "Brindle" whose one page is BrindlePage.
#pragma once

#include "entry/engine_view.h"

namespace brindle {

class MyApp : public RootElement {
  public:
    Application build() const override;
};

} // namespace brindle
