// The translations: the German one covers every text lupdate finds in the sources, and the page
// speaks German under a German locale; under a locale Brindle has no translation for, English
// with its plural forms.
#include "core/page/page_state.h"
#include "in_process_decoder.h"
#include "page_runs.h"
#include "ui/brindle_page_view.h"
#include "ui/file_table_model.h"
#include "ui/flat_button.h"
#include "ui/translations.h"

#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using brindle::BrindlePageView;
using brindle::PageState;

// Each test slot runs once for every row its _data slot adds. The two locale tests install the
// row's locale first, before the page state or a view exists, since texts are read from the page
// as soon as it is built.
class TestTranslations : public QObject {
    Q_OBJECT
  private slots:
    void germanIsCompleteAndCurrent();
    void pageSpeaksTheLocale_data();
    void pageSpeaksTheLocale();
    void coreTextsSpeakTheLocale_data();
    void coreTextsSpeakTheLocale();
};

namespace {

// The source texts of a .ts file, and those whose translation is missing or unfinished.
struct TsTexts {
    // Sorted by readTs, with repeats kept: a text used in two contexts stands here twice, so two
    // files match only if the counts match too.
    QStringList sources;
    // In the order of the file, unsorted; the test only asks that it be empty.
    QStringList untranslated;
};

// A file that cannot be opened or parsed gives empty lists, which look the same as a file with
// nothing left to translate. The caller therefore has to check that sources holds something before
// it trusts an empty untranslated list.
TsTexts readTs(const QString& path) {
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) return {};
    TsTexts texts;
    const QDomNodeList messages = document.elementsByTagName(QStringLiteral("message"));
    for (int i = 0; i < messages.size(); ++i) {
        const QDomElement message = messages.at(i).toElement();
        const QString source = message.firstChildElement(QStringLiteral("source")).text();
        texts.sources << source;
        const QDomElement translation = message.firstChildElement(QStringLiteral("translation"));
        // A finished message carries no type attribute; lupdate writes one such as "unfinished" or
        // "vanished" on the others, so any value counts as not done. A message with no translation
        // element passes here but fails below on its empty text.
        bool done = translation.attribute(QStringLiteral("type")).isEmpty();
        const QDomNodeList forms = translation.elementsByTagName(QStringLiteral("numerusform"));
        // A plural message keeps its words in numerusform children, and every one must be filled:
        // a singular "%n Foto" beside an empty plural counts as untranslated. Only a message
        // without such children is judged by its own text.
        if (forms.isEmpty()) done = done && !translation.text().isEmpty();
        for (int f = 0; f < forms.size(); ++f)
            done = done && !forms.at(f).toElement().text().isEmpty();
        if (!done) texts.untranslated << source;
    }
    // Sorted so that two files can be compared as lists whatever order their messages stand in.
    texts.sources.sort();
    return texts;
}

} // namespace

void TestTranslations::germanIsCompleteAndCurrent() {
    const TsTexts german = readTs(QStringLiteral(BRINDLE_TRANSLATIONS_DIR "/brindle_de.ts"));
    // Guards the checks below: an unreadable file would have no untranslated texts either and
    // would pass the next line.
    QVERIFY(german.sources.size() > 50);
    QCOMPARE(german.untranslated, QStringList());

    // lupdate run over the sources now finds exactly the texts the file holds.
    QTemporaryDir dir;
    // The name is new in an empty folder, so lupdate has no earlier messages to merge and writes
    // only what the sources hold now. The translation file under test stays untouched.
    const QString fresh = dir.filePath(QStringLiteral("fresh_de.ts"));
    QProcess lupdate;
    // Puts lupdate's error output into what readAll returns, so the failure message below shows
    // it.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(BRINDLE_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-I"), QStringLiteral(BRINDLE_SOURCE_DIR "/app"),
                   QStringLiteral(BRINDLE_SOURCE_DIR "/app/core"),
                   QStringLiteral(BRINDLE_SOURCE_DIR "/app/ui"),
                   QStringLiteral(BRINDLE_SOURCE_DIR "/app/entry"),
                   QStringLiteral(BRINDLE_SOURCE_DIR "/host"), QStringLiteral("-ts"), fresh});
    // Also false when lupdate could not be started at all, so a missing tool fails here and not at
    // the exit code.
    QVERIFY(lupdate.waitForFinished(60000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());
    // Only the source texts are compared, as the fresh file has no translations. A text added to
    // the code makes the fresh list longer; one removed from the code leaves the German list
    // longer.
    QCOMPARE(readTs(fresh).sources, german.sources);
}

void TestTranslations::pageSpeaksTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("three");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "de"
                            << " Ausführen"
                            << "1 Foto"
                            << "3 Fotos";
    // The French row expects "en" back, and "1 photo" against "3 photos" shows that the plural
    // forms work in the fallback as well.
    QTest::newRow("no translation") << QLocale(QLocale::French, QLocale::France) << "en"
                                    << " Run"
                                    << "1 photo"
                                    << "3 photos";
}

void TestTranslations::pageSpeaksTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QString, language);
    QFETCH(QString, run);
    QFETCH(QString, one);
    QFETCH(QString, three);
    // Has to come before the view is made: the button's text is read straight after construction,
    // with no rebuild between.
    QCOMPARE(brindle::installTranslations(locale), language);

    PageState state(in_process_decoder::read);
    BrindlePageView view(state);
    QCOMPARE(view.findChild<brindle::FlatButton*>("runButton")->text(), run);
    // Looks the label up anew on each call, so no pointer is held across a state change that may
    // rebuild the page.
    const auto summary = [&] { return view.findChild<QLabel*>("summaryText")->text(); };
    state.setState([&] { state.files = {std::make_shared<brindle::UIFile>("/p/IMG_1.jpg")}; });
    QCoreApplication::processEvents();
    QCOMPARE(summary(), one);
    // Two files join the one already there, 1 + 2 = 3, which moves the summary from the singular
    // to the plural form.
    state.setState([&] {
        state.files.append(std::make_shared<brindle::UIFile>("/p/IMG_2.jpg"));
        state.files.append(std::make_shared<brindle::UIFile>("/p/IMG_3.jpg"));
    });
    QCoreApplication::processEvents();
    QCOMPARE(summary(), three);
}

void TestTranslations::coreTextsSpeakTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("warning");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                            << "1 Datei übersprungen: notes.txt (kein Bild)"
                            << "zurückgehalten: Code nicht in der Namensliste"
                            << "1 Zeile der Namensliste hat keine Fotos: K1";
    QTest::newRow("no translation")
        << QLocale(QLocale::French, QLocale::France) << "1 file skipped: notes.txt (not an image)"
        << "held: code not in the roster"
        << "1 roster row has no photographs: K1";
}

// What the core words reaches the screen in the screen's language, and a reason the screen tells
// apart by its text (a code the roster lacks) is still told apart in it.
void TestTranslations::coreTextsSpeakTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QString, skipped);
    QFETCH(QString, held);
    QFETCH(QString, warning);
    brindle::installTranslations(locale);
    QTemporaryDir photos;
    QTemporaryDir rosterFolder;
    // All three files hold the same single byte, so only the name can set notes.txt apart as no
    // image.
    for (const QString name : {"IMG_1.jpg", "IMG_2.jpg", "notes.txt"}) {
        QFile file(photos.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    }
    // The roster lies in a folder of its own, so the dropped folder holds just the three files and
    // the skipped report can count exactly one.
    QFile roster(rosterFolder.filePath("roster.csv"));
    QVERIFY(roster.open(QIODevice::WriteOnly) && roster.write("Code,Last\nK1,Brandt\n") > 0);
    // Closing flushes the text to disk before _loadRoster opens the file by its name.
    roster.close();
    // K9 is the only code the decoder gives and K1 the only one in the roster. That one mismatch
    // yields both texts: a photograph held for its code, and a roster row left without
    // photographs.
    in_process_decoder::answer({{"IMG_1.jpg", 0, "K9"}});

    PageState state(in_process_decoder::read);
    state.templateController.setText(QStringLiteral("{qr} {roster:Last}"));
    state._loadRoster(roster.fileName());
    state._onDrop({photos.path()});
    QCOMPARE(state.skippedReport, skipped);
    state.dryRun = true;
    runToEnd(state);
    // notes.txt is not among the files, which leaves the two photographs.
    QCOMPARE(state.files.size(), 2);
    QCOMPARE(brindle::FileTableModel::newNameCell(*state.files.at(1)).text, held);
    QStringList warnings;
    for (const brindle::SubjectWarning& each : std::as_const(state.warnings))
        warnings.append(each.text);
    // Looks for the text among all the warnings, since others may stand beside it; on failure they
    // are printed joined by bars.
    QVERIFY2(warnings.contains(warning), qPrintable(warnings.join(u'|')));
}

// The page is made of widgets, so this main creates a full GUI application.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
