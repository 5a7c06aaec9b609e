// The name template and the dry-run choice kept in the preference store: loaded when the store
// arrives, saved at every Run, also when Run came before the store; in a store of the test's own,
// never the user's.
#include "core/page/page_state.h"
#include "core/page/plugins.h"
#include "core/page/preferences.h"
#include "in_process_decoder.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace brindle;

class TestPreferences : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void templateKeptAcrossPages();
    void storedTemplate_data();
    void storedTemplate();
    void runBeforeStoreArrives_data();
    void runBeforeStoreArrives();
    void olderStoreKeepsItsTemplate_data();
    void olderStoreKeepsItsTemplate();

  private:
    std::unique_ptr<QTemporaryDir> _dir;
    QString _file;
};

namespace {

// Holds the requests until the test hands the store over.
class ManualSource : public PreferenceSource {
  public:
    void request(QObject* receiver, Arrived arrived) override {
        _waiting.append({receiver, std::move(arrived)});
    }
    void deliver(const std::shared_ptr<Preferences>& store) {
        for (const auto& [receiver, arrived] : std::exchange(_waiting, {}))
            if (receiver) arrived(store);
    }

  private:
    QList<std::pair<QPointer<QObject>, Arrived>> _waiting;
};

void waitForStore(PageState& state) {
    QSignalSpy arrived(&state, &PageState::preferencesArrived);
    QVERIFY(arrived.wait(5000));
}

// Run needs a file to run over; this one is read as a file without a code.
void runAndStop(PageState& state) {
    if (state.files.isEmpty()) state.files.append(std::make_shared<UIFile>("/nowhere/IMG_1.jpg"));
    state._toggleRunning();
    state._toggleRunning();
}

} // namespace

void TestPreferences::init() {
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    _file = _dir->filePath("preferences.ini");
}

void TestPreferences::cleanup() {
    plugins::registerPreferenceSource(nullptr);
}

void TestPreferences::templateKeptAcrossPages() {
    const QString file = _file;
    plugins::registerPreferenceSource(std::make_shared<QueuedPreferenceSource>(
        [file] { return std::make_shared<SettingsPreferences>(file); }));
    // A comma would make an INI file give the text back as a list.
    const QString chosen = "{qr}, {file-number}";
    {
        PageState first(in_process_decoder::read);
        waitForStore(first);
        QCOMPARE(first.templateController.text(), QString("{qr} {file-name}"));
        first.templateController.setText(chosen);
        first._toggleDryrun();
        runAndStop(first);
    }

    PageState second(in_process_decoder::read);
    QCOMPARE(second.templateController.text(), QString("{qr} {file-name}"));
    QVERIFY(!second.dryRun);
    waitForStore(second);
    QCOMPARE(second.templateController.text(), chosen);
    QVERIFY(second.dryRun);
    // The store's own prefix, and no key beside the template and the dry-run choice.
    QCOMPARE(QSettings(_file, QSettings::IniFormat).allKeys(),
             QStringList({"brindle.dryRun", "brindle.template"}));
}

void TestPreferences::storedTemplate_data() {
    // The field holds "typed" when the store arrives.
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing stored") << QVariant() << "typed";
    QTest::newRow("a template") << QVariant("{file-name} {qr}") << "{file-name} {qr}";
    QTest::newRow("the empty template") << QVariant(QString("")) << "";
    QTest::newRow("not a string") << QVariant(QStringList{"a", "b"}) << "typed";
}

void TestPreferences::storedTemplate() {
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    if (stored.isValid())
        QSettings(_file, QSettings::IniFormat)
            .setValue(SettingsPreferences::storedKey(templateKey), stored);
    if (stored.typeId() == QMetaType::QStringList)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("saved name template is not used"));
    const auto source = std::make_shared<ManualSource>();
    plugins::registerPreferenceSource(source);

    PageState state(in_process_decoder::read);
    state.templateController.setText("typed");
    source->deliver(std::make_shared<SettingsPreferences>(_file));
    QCOMPARE(state.templateController.text(), expected);
    QVERIFY(state.prefs()); // held, even when what it holds could not be used
}

void TestPreferences::runBeforeStoreArrives_data() {
    QTest::addColumn<QStringList>("runs"); // the template at each Run before the store arrives
    QTest::addColumn<QString>("saved");

    QTest::newRow("one Run") << QStringList{"A {qr}"} << "A {qr}";
    QTest::newRow("the later Run wins") << QStringList{"A {qr}", "B {qr}"} << "B {qr}";
}

void TestPreferences::runBeforeStoreArrives() {
    QFETCH(QStringList, runs);
    QFETCH(QString, saved);
    SettingsPreferences(_file).setString(templateKey, "stored earlier");
    const auto source = std::make_shared<ManualSource>();
    plugins::registerPreferenceSource(source);

    PageState state(in_process_decoder::read);
    for (const QString& nameTemplate : runs) {
        state.templateController.setText(nameTemplate);
        runAndStop(state);
    }
    source->deliver(std::make_shared<SettingsPreferences>(_file));

    QCOMPARE(SettingsPreferences(_file).getString(templateKey), std::optional<QString>(saved));
    // The template in use is not replaced by the older one from the store.
    QCOMPARE(state.templateController.text(), saved);
}

// Earlier versions kept the template under "format": such a store still brings it back, and the
// next Run writes the template under "template" alone.
void TestPreferences::olderStoreKeepsItsTemplate_data() {
    QTest::addColumn<QByteArray>("settingsFile");
    QTest::addColumn<QString>("expected");

    const QByteArray older = "[General]\nbrindle.dryRun=true\nbrindle.format={file-name} {qr}\n";
    QTest::newRow("the older key alone") << older << "{file-name} {qr}";
    QTest::newRow("the older key empty") << QByteArray("[General]\nbrindle.format=\n") << "";
    QTest::newRow("both keys: the current one") << older + "brindle.template={qr} now\n"
                                                << "{qr} now";
}

void TestPreferences::olderStoreKeepsItsTemplate() {
    QFETCH(QByteArray, settingsFile);
    QFETCH(QString, expected);
    QFile file(_file);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(settingsFile) == settingsFile.size());
    file.close();
    const std::optional<QString> older = SettingsPreferences(_file).getString(oldTemplateKey);
    const auto source = std::make_shared<ManualSource>();
    plugins::registerPreferenceSource(source);

    PageState state(in_process_decoder::read);
    source->deliver(std::make_shared<SettingsPreferences>(_file));
    QCOMPARE(state.templateController.text(), expected);

    state.templateController.setText("{qr} typed");
    runAndStop(state);
    const SettingsPreferences store(_file);
    QCOMPARE(store.getString(templateKey), std::optional<QString>("{qr} typed"));
    QCOMPARE(store.getString(oldTemplateKey), older);
}

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
