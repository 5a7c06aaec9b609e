#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace brindle {

QString installTranslations(const QLocale& locale) {
    static QTranslator* installed = nullptr;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The English file holds only plural forms ("1 photo", "2 photos"); it also stands in for a
    // language Brindle has no translation for.
    if (!translator->load(locale, QStringLiteral("brindle"), QStringLiteral("_"),
                          QStringLiteral(":/i18n")) &&
        !translator->load(QStringLiteral(":/i18n/brindle_en.qm"))) {
        delete translator;
        return QString();
    }
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    // Qt's own texts (Yes, No, Cancel in a message box), where the system has them.
    static QTranslator* qtTexts = nullptr;
    if (qtTexts == nullptr) {
        qtTexts = new QTranslator(QCoreApplication::instance());
        if (qtTexts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTexts);
    }
    return translator->language().section(QLatin1Char('_'), 0, 0);
}

} // namespace brindle
