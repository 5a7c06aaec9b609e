// The screen's texts in the user's language: a translation for the system locale when Brindle has
// one, else the English texts with their plural forms.
#pragma once

#include <QLocale>
#include <QString>

namespace brindle {

// Installs, once for the application, the translation that fits `locale` best, and returns its
// language's name ("de", "en").
QString installTranslations(const QLocale& locale = QLocale::system());

} // namespace brindle
