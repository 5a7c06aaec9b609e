// The application object of the Brindle program: names the program for the desktop, and quits
// when its last window has closed.
#pragma once

#include <QApplication>

namespace brindle {

class BrindleApplication : public QApplication {
    Q_OBJECT
  public:
    BrindleApplication(int& argc, char** argv);
};

} // namespace brindle
