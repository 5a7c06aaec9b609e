// brindle-cli: renames photographs by their QR codes from the command line, with the same run as
// the screen's Run; or renames back a run that the history or a journal records.
#include "cli_run.h"
#include "core/base/native_path.h"
#include "core/naming/printable.h"
#include "core/page/page_state.h"
#include "core/page/plugins.h"
#include "core/run/vornik.h"
#include "history_commands.h"
#include "import_command.h"
#include "plan_commands.h"
#include "watch_command.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cmath>
#include <cstdio>

namespace {

// Shared by two callers: badUsage prints it to stderr after the reason, and --help prints it to
// stdout ahead of the longer text.
const char usage[] =
    "Usage: brindle-cli [--template T] [--roster FILE] [--dry-run] [--json] [--journal FILE]\n"
    "                  [--log FILE] [--order number|time] [--cards keep|skip|folder:NAME]\n"
    "                  [--subfolders] [--report FILE] [--codes LIST]\n"
    "                  [--several largest|all|hold] [--metadata sidecar|embed|off]\n"
    "                  [--metadata-field COLUMN=KEY]... PATH...\n"
    "       brindle-cli --plan FILE [--template T] [--roster FILE] [--json] PATH...\n"
    "       brindle-cli --apply FILE [--json] [--journal FILE] [--log FILE]\n"
    "       brindle-cli --import SRC --to DEST [--backup DEST2] [--eject] [--template T]\n"
    "                  [--roster FILE] [--json]\n"
    "       brindle-cli --watch DIR [--idle MINUTES] [--settle SECONDS] [--template T]\n"
    "                  [--roster FILE] [--order number|time] [--cards C] [--json] [--journal "
    "FILE]\n"
    "       brindle-cli --undo [FILE]\n"
    "       brindle-cli --history [--json]\n";

// Opens with an empty line because it is printed directly after the usage text.
const char help[] =
    "\n"
    "Reads the QR code of every photograph given, groups each photograph that holds a code with\n"
    "the ones after it, and renames the members of each group from the template. A folder gives\n"
    "the photographs directly inside it (its sub-folders are named on stderr); the files are\n"
    "taken in the order of the number in their names, each camera's apart. No file is ever\n"
    "replaced.\n"
    "\n"
    "Every real run, here or in Brindle's window, is journaled in the user's history before each\n"
    "rename is made, so that it can be undone even after a crash.\n"
    "\n"
    "  --template T     the name template; by default the template last used in Brindle, else\n"
    "                   \"{qr} {file-name}\". Its tokens:\n"
    "                     {qr}            the group's code\n"
    "                     {file-name}     the file's name without its extension\n"
    "                     {file-number}   the last number in the file's name\n"
    "                     {seq} {seq:N}   the file's place in its group, N digits: {seq:3} 007;\n"
    "                                     the card frame is 1 unless --cards leaves it out\n"
    "                     {group} {group:N}  the group's place in the run: {group:2} 04\n"
    "                     {date} {date:F} the capture date, 2024-05-31, or in Qt's format F:\n"
    "                                     {date:yyyyMMdd-HHmmss} 20240531-142501; a file\n"
    "                                     without one gives its modification time\n"
    "                     {roster:C}      column C of the roster's row for the code\n"
    "  --roster FILE    the CSV roster whose first column is the code; by default the roster\n"
    "                   last loaded in Brindle. A group whose code it lacks is held (\"code\n"
    "                   not in the roster\") when the template uses {roster:C}\n"
    "  --dry-run        show the new names, rename nothing\n"
    "  --order O        the order the files are grouped in: number (the number in the name,\n"
    "                   the default; a counter that wrapped, IMG_9999 then IMG_0001, is\n"
    "                   followed by the capture times) or time (the capture time the camera\n"
    "                   recorded, else the file's modification time). Either way each\n"
    "                   camera (by serial number, else make and model) is ordered apart, and\n"
    "                   a card of one camera never names another camera's photographs\n"
    "  --cards C        the card frame of each group: keep (named with its group, the\n"
    "                   default), skip (it keeps its name) or folder:NAME (it moves, under its\n"
    "                   own name, into the sub-folder NAME of its folder)\n"
    "  --subfolders     take the photographs of a folder's sub-folders too, at every depth\n"
    "  --codes LIST     the symbologies a card may carry, separated by commas: qr (the\n"
    "                   default), microqr, datamatrix, aztec, pdf417, code128, code39,\n"
    "                   code93, codabar, itf, ean (EAN-13, EAN-8, UPC-A, UPC-E). A frame's QR\n"
    "                   code is looked for first; a code left out of the list never starts a\n"
    "                   group\n"
    "  --several R      a frame in which two or more distinct codes are read: largest (its\n"
    "                   largest code starts the group, the default), all (one group named by\n"
    "                   the codes joined by \"+\", left to right, then top to bottom) or hold\n"
    "                   (the frame holds its group until its code is typed in the window).\n"
    "                   A frame's codes are those read at the scale its largest was read at,\n"
    "                   so a much smaller code beside a large one may go unseen. --json\n"
    "                   lists a frame's codes in \"codes\"\n"
    "  --report FILE    write the subject report to FILE as CSV: one row per code (code, the\n"
    "                   roster's columns, frames without the card, first and last file by\n"
    "                   their new names, folder), then the roster's rows without photographs\n"
    "  --metadata M     write each renamed photograph's subject into its XMP: sidecar (its\n"
    "                   .xmp sidecar, IMG_0001.xmp, made beside it; an IMG_0001.xmp or\n"
    "                   IMG_0001.CR2.xmp it has is updated), embed (into JPEG, TIFF and DNG\n"
    "                   themselves, through a verified copy that keeps their image data byte\n"
    "                   for byte; other formats get a sidecar, and stderr says so) or off (the\n"
    "                   default). The code is added to the keywords (dc:subject); --undo\n"
    "                   removes a sidecar made and gives every file it changed its bytes back\n"
    "  --metadata-field COLUMN=KEY  also write the roster's column COLUMN (or for qr, the\n"
    "                   code) into the XMP property KEY, as exiv2 names it:\n"
    "                   Xmp.iptc.Location, Xmp.dc.description, Xmp.photoshop.Headline, ...;\n"
    "                   a list property gets the value added. May be given more than once\n"
    "  --json           print a JSON array of {path, qr, newPath, status, reason} instead of\n"
    "                   lines; with {date}, also captured and capturedFrom (camera or\n"
    "                   file-modified), the same with --order time, and warnings: a list of\n"
    "                   {kind, text} for a file whose name a warning puts in doubt\n"
    "  --journal FILE   also write the run's journal to FILE (added to, one JSON object a line)\n"
    "  --log FILE       add each rename to the CSV file FILE (old name, new name, code, time)\n"
    "  --plan FILE      read the photographs as --dry-run does, rename nothing, and write the\n"
    "                   plan to FILE as JSON: the template, and for each file its path, its\n"
    "                   identity when read (device, inode, size, mtimeNs; on a memory card\n"
    "                   also sample), its read (status, qr, qrByHand) and its kind: rename\n"
    "                   (with newPath and its companions' moves) or why not (unread,\n"
    "                   no-group, held, kept, refused, moved, and a reason). Prints and exits\n"
    "                   as --dry-run\n"
    "  --apply FILE     make the renames of the plan FILE, journaled like a run (--undo takes\n"
    "                   it back): each photograph and its companions only while the file at\n"
    "                   its path is still the file planned (\"failed: changed since the plan\",\n"
    "                   \"failed: gone since the plan\") and no new name of the set is taken;\n"
    "                   never to a new path outside the file's folder and the folders below it.\n"
    "                   A file the plan moved before is \"already renamed\", which is no failure\n"
    "  --import SRC     copy the photographs of the folder SRC (with their RAW halves and\n"
    "                   sidecars) into --to DEST, and also into --backup DEST2, under the names\n"
    "                   a --dry-run shows; a file without one keeps its own. SRC is only read.\n"
    "                   Each copy is verified against its source before it takes its name and\n"
    "                   is journaled (--undo removes the copies); run again after a stop, it\n"
    "                   copies only what is missing. Prints per file and destination copied,\n"
    "                   already copied or failed: reason\n"
    "  --eject          with --import: once every photograph is copied and verified, unmount\n"
    "                   the card and power its reader off (udisksctl); never the system's disk\n"
    "  --watch DIR      watch the folder DIR while a shoot goes on: each photograph is read once\n"
    "                   it is whole (closed by its writer, or moved in, and its size unchanged\n"
    "                   for --settle SECONDS, 2 by default), and placed by --order, so frames\n"
    "                   that land out of order find their group. A group is renamed as soon as\n"
    "                   the next card closes it; a frame that lands later in a group already\n"
    "                   renamed joins it. The last group is renamed when the session ends:\n"
    "                   Ctrl+C or SIGTERM, or --idle MINUTES without a new frame. The photographs\n"
    "                   already in DIR are taken first. The session is one run in the history,\n"
    "                   journaled as it goes: --undo takes it back, also after a crash. Prints a\n"
    "                   line per file as its rename is answered (with --json, one JSON object a\n"
    "                   line), and at the end one per file that keeps its name\n"
    "  --undo [FILE]    rename back the last run, or every run the journal FILE records; only\n"
    "                   files that are still the files renamed, never over another file\n"
    "  --history        list the runs: time, folder, files renamed, state, journal\n"
    "  -h, --help       show this help\n"
    "\n"
    "Prints one line per file: path, QR text, new path (empty when unchanged) and status\n"
    "(renamed, unchanged, dry run, already renamed, failed: reason), separated by tabs; backslash, "
    "tab and line\n"
    "breaks in them are written as \\\\, \\t, \\n and \\r, other control characters as \\xHH\n"
    "or \\u00HH. New names keep the code as written where the disk can hold it; \"/\" (and on\n"
    "FAT, exFAT and NTFS also : * ? \" < > | \\) becomes \"-\", control characters become spaces,\n"
    "and leading dots and dashes and trailing dots and spaces are dropped.\n"
    "A card whose code was found but could not be decoded is \"unreadable\", a file that could\n"
    "not be read at all is \"read-failed\"; either holds the files after it up to the next\n"
    "code (\"held\"), which keep their names, and stderr says why.\n"
    "Warnings (on stderr, \"brindle-cli: warning: ...\") say what looks like a forgotten or\n"
    "misread card: a group with more than twice the median group's frames (and 8 or more), a\n"
    "pause inside a group much longer than the others, a code that starts two groups apart,\n"
    "file numbers used twice in number order, and with a roster its rows without photographs\n"
    "and codes it lacks. They never stop a run and do not change the exit status.\n"
    "Exit status: 0 when every rename succeeded, 1 when any failed, a group is held or a path\n"
    "cannot be read, 2 for bad usage, a roster that cannot be used (no header, a code on two\n"
    "rows), a template that cannot name the files (empty, an unknown token or roster\n"
    "column, or an empty name for some file) or a plan file that is not JSON, of another\n"
    "version, or has a rename without its file's identity or newPath.\n";

// Returns the status it stands for, so a caller can report and leave in one statement. The message
// often quotes what the user typed, hence the escaping; the usage text is a constant and is
// printed as it is.
int badUsage(const QString& message) {
    std::fprintf(stderr, "brindle-cli: %s\n%s", qPrintable(brindle::escapeControls(message)),
                 usage);
    return cli::usageError;
}

// The store of the screen's programs, read for the template; the command line never writes it.
class ReadOnlyPreferences : public brindle::Preferences {
  public:
    // Takes over the store, which then lives exactly as long as this wrapper.
    explicit ReadOnlyPreferences(std::unique_ptr<brindle::Preferences> store)
        : _store(std::move(store)) {}
    std::optional<QString> getString(const QString& key) const override {
        return _store->getString(key);
    }
    // The value is dropped without an error, so code that saves a setting as it works goes on
    // undisturbed, and the store behind this wrapper keeps what it had.
    void setString(const QString&, const QString&) override {}

  private:
    std::unique_ptr<brindle::Preferences> _store;
};

// The page whose run the command line drives, with the user's settings read but never written;
// none, with the reason on stderr, when the decoder cannot be opened.
std::unique_ptr<brindle::PageState> makePage() {
    // Registered before the page is built, so that the read-only source is already in place when
    // the constructor runs. The lambda makes a fresh wrapper around a fresh settings store each
    // time it is called.
    brindle::plugins::registerPreferenceSource(
        std::make_shared<brindle::QueuedPreferenceSource>([] {
            return std::make_shared<ReadOnlyPreferences>(
                std::make_unique<brindle::SettingsPreferences>());
        }));
    // Only a decoder that cannot be loaded is turned into a message and a null page; any other
    // exception passes on to the caller. Both callers answer null with exit status 1.
    try {
        return std::make_unique<brindle::PageState>();
    } catch (const brindle::VornikLoadError& error) {
        std::fprintf(stderr, "brindle-cli: cannot open the QR decoder: %s\n", error.what());
        return nullptr;
    }
}

// Tests the folder and the journal before the page is made, so that a plain mistake in a path is
// answered without opening the decoder. The page is owned here and outlives the watch, which works
// on a reference to it.
int watchFolder(const cli::WatchOptions& options) {
    if (const QString problem = cli::readProblem(options.folder); !problem.isEmpty()) {
        std::fprintf(stderr, "brindle-cli: cannot read %s: %s\n",
                     qPrintable(brindle::escapeControls(options.folder)), qPrintable(problem));
        return 1;
    }
    // An empty journal name means that none was asked for, so it skips the test instead of failing
    // it.
    if (const QString problem =
            options.journal.isEmpty() ? QString() : cli::appendProblem(options.journal);
        !problem.isEmpty()) {
        std::fprintf(stderr, "brindle-cli: cannot write %s: %s\n",
                     qPrintable(brindle::escapeControls(options.journal)), qPrintable(problem));
        return 1;
    }
    std::unique_ptr<brindle::PageState> page = makePage();
    if (!page) return 1;
    return cli::watchCommand(options, *page);
}

// Makes the checks that can fail early, then builds the page and hands over to the event loop.
// Paths come first, then the files to be written, then the decoder and its symbologies, so the
// reads do not begin while one of these is known to be unusable. Each refusal here gives exit
// status 1, as the command line itself was well formed.
int renameFiles(const cli::RunOptions& options) {
    bool unreadable = false;
    // Goes through all the paths before giving up, so that several bad ones are named in a single
    // attempt.
    for (const QString& path : options.paths) {
        const QString problem = cli::readProblem(path);
        if (problem.isEmpty()) continue;
        std::fprintf(stderr, "brindle-cli: cannot read %s: %s\n",
                     qPrintable(brindle::escapeControls(path)), qPrintable(problem));
        unreadable = true;
    }
    // Leaving a path out would change the groups of the others, so nothing is renamed.
    if (unreadable) return 1;

    // Both files are optional and share one test; an empty name stands for a file not asked for.
    // Unlike the paths above, the first failure ends the command.
    for (const QString& file : {options.journal, options.log}) {
        const QString problem = file.isEmpty() ? QString() : cli::appendProblem(file);
        if (problem.isEmpty()) continue;
        std::fprintf(stderr, "brindle-cli: cannot write %s: %s\n",
                     qPrintable(brindle::escapeControls(file)), qPrintable(problem));
        return 1;
    }
    if (const QString problem =
            options.planFile.isEmpty() ? QString() : cli::planWriteProblem(options.planFile);
        !problem.isEmpty()) {
        std::fprintf(stderr, "brindle-cli: cannot write the plan %s: %s\n",
                     qPrintable(brindle::escapeControls(options.planFile)), qPrintable(problem));
        return 1;
    }

    // Declared before the run because the run keeps a reference to the page: locals are destroyed
    // in reverse order, so the run goes first and its reference stays valid to the end.
    std::unique_ptr<brindle::PageState> page = makePage();
    if (!page) return 1;
    // Said once, before any read, rather than as every file's failed read.
    if (const QString problem = brindle::Vornik::codesProblem(options.codes); !problem.isEmpty()) {
        std::fprintf(stderr, "brindle-cli: %s\n", qPrintable(problem));
        return 1;
    }
    // The run gets its own copy of the options. Nothing is read yet; that waits for begin().
    cli::CliRun run(*page, options);
    // The template is settled only once the store has arrived.
    QObject::connect(page.get(), &brindle::PageState::preferencesArrived, &run,
                     &cli::CliRun::begin);
    // The event loop has to turn for the page's signals to be delivered and the reads to proceed.
    // The value the loop is ended with becomes the exit status of the program.
    return QCoreApplication::exec();
}

// A number of minutes or seconds, as --idle and --settle take them; none when it is no number
// above zero (or, with `zeroAllowed`, zero).
std::optional<double> positiveNumber(const QString& text, bool zeroAllowed) {
    // The conversion also accepts words such as "inf" and "nan", and comparisons with a NaN are
    // false, so the range tests alone would let it through; isfinite stops both. The upper limit
    // of 1e6 keeps the later conversion to milliseconds well inside 64 bits: 1e6 minutes is 6e10
    // ms.
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || (value == 0 && !zeroAllowed) || value > 1e6)
        return std::nullopt;
    return value;
}

// Reached when at least one of --watch, --idle and --settle is set, so --watch itself may still be
// absent and is checked here. The function does its own reading of the options and returns the
// exit status: 2 for a wrong command line, 1 for a roster that cannot be read, else whatever
// watchFolder gives.
int watchCommandLine(const QCommandLineParser& parser, const QCommandLineOption& watchOption,
                     const QCommandLineOption& idleOption, const QCommandLineOption& settleOption) {
    // The options are looked up by name, so the spellings here must match those registered in
    // main. The first one found set is the one named in the message.
    for (const QString name :
         {"dry-run", "log", "plan", "apply", "subfolders", "report", "import", "to", "backup",
          "eject", "undo", "history", "metadata", "metadata-field"})
        if (parser.isSet(name))
            return badUsage(QStringLiteral("--watch does not take --%1").arg(name));
    if (!parser.isSet(watchOption)) return badUsage("--idle and --settle need --watch");
    if (!parser.positionalArguments().isEmpty())
        return badUsage("--watch takes one folder, given with it");
    cli::WatchOptions options;
    options.folder = parser.value(watchOption);
    // A path that exists but is a file is bad usage and gives 2. A folder that does not exist
    // passes this test on purpose of the order: watchFolder then finds it unreadable and gives 1,
    // as for any other missing path.
    if (const brindle::PathFacts facts = brindle::pathFacts(options.folder);
        options.folder.isEmpty() || (facts.exists && !facts.directory))
        return badUsage("--watch takes a folder");
    if (parser.isSet(idleOption)) {
        // Zero is refused here and accepted for --settle below, where it means that a file need
        // not stand still for any time.
        const std::optional<double> minutes = positiveNumber(parser.value(idleOption), false);
        if (!minutes)
            return badUsage(QStringLiteral("--idle takes a number of minutes above 0, not \"%1\"")
                                .arg(parser.value(idleOption)));
        // The conversion cuts off fractions, so a tiny value such as 0.00001 minutes, which is 0.6
        // ms, would become 0. The lower limit of 1 keeps a positive request positive.
        options.idleMs = std::max<qint64>(1, qint64(*minutes * 60000));
    }
    if (parser.isSet(settleOption)) {
        const std::optional<double> seconds = positiveNumber(parser.value(settleOption), true);
        if (!seconds)
            return badUsage(QStringLiteral("--settle takes a number of seconds, not \"%1\"")
                                .arg(parser.value(settleOption)));
        // Fractions of a second are kept to the millisecond: 2.5 gives 2500.
        options.settleMs = qint64(*seconds * 1000);
    }
    // Set only when the option was given, so that an empty template the user typed stays distinct
    // from no template at all.
    if (parser.isSet("template")) options.nameTemplate = parser.value("template");
    options.json = parser.isSet("json");
    options.journal = parser.value("journal");
    // The value of an option that was not given is empty too, so isSet is needed to tell an empty
    // file name from a missing option. Without this test, an empty name would quietly mean no
    // journal.
    if (parser.isSet("journal") && options.journal.isEmpty())
        return badUsage("--journal needs a file name");
    // Without the option, the default held in WatchOptions stays. A name that is not recognised is
    // refused rather than replaced by that default.
    if (parser.isSet("order")) {
        const std::optional<brindle::ListOrder> order =
            brindle::listOrderNamed(parser.value("order"));
        if (!order)
            return badUsage(QStringLiteral("--order takes number or time, not \"%1\"")
                                .arg(parser.value("order")));
        options.order = *order;
    }
    if (parser.isSet("cards")) {
        // Filled by cardFramesNamed when it refuses the text, so the message can say what is wrong
        // with this particular value.
        QString problem;
        const std::optional<brindle::CardFrames> cards =
            brindle::cardFramesNamed(parser.value("cards"), &problem);
        if (!cards) return badUsage(problem);
        options.cards = *cards;
    }
    // Read last, after the options that can be judged from their text. A file that cannot be read
    // gives 1, while one that is read but cannot serve as a roster gives 2, together with the
    // usage text.
    if (parser.isSet("roster")) {
        const QString roster = parser.value("roster");
        if (const QString problem = cli::readProblem(roster); !problem.isEmpty()) {
            std::fprintf(stderr, "brindle-cli: cannot read %s: %s\n",
                         qPrintable(brindle::escapeControls(roster)), qPrintable(problem));
            return 1;
        }
        QString problem;
        options.roster = brindle::Roster::load(roster, &problem);
        if (!options.roster) return badUsage(problem);
    }
    return watchFolder(options);
}

} // namespace

// Chooses one mode and rejects options that do not belong to it. The order of the tests matters:
// help comes first, then --watch, the checks of --import, --undo, --history and --apply, and each
// of these but the import returns by itself. What remains is a run, a dry run, a plan or an
// import, which share one RunOptions and all end in renameFiles.
int main(int argc, char* argv[]) {
    // Must exist before the arguments are fetched from it and before renameFiles starts its event
    // loop.
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    // An option declared with a third argument, such as "T" here, takes a value; those without one
    // are plain switches.
    const QCommandLineOption templateOption("template", "name template", "T");
    const QCommandLineOption dryRunOption("dry-run", "rename nothing");
    const QCommandLineOption jsonOption("json", "print JSON");
    const QCommandLineOption journalOption("journal", "journal file", "FILE");
    const QCommandLineOption logOption("log", "rename log", "FILE");
    const QCommandLineOption rosterOption("roster", "roster", "FILE");
    // Declared without a value because its journal is optional. The file name therefore arrives as
    // a positional argument and is picked up where --undo is handled.
    const QCommandLineOption undoOption("undo", "undo a run");
    const QCommandLineOption historyOption("history", "list the runs");
    const QCommandLineOption planOption("plan", "write the plan", "FILE");
    const QCommandLineOption applyOption("apply", "apply a plan", "FILE");
    const QCommandLineOption orderOption("order", "list order", "O");
    const QCommandLineOption cardsOption("cards", "card frames", "C");
    const QCommandLineOption subFoldersOption("subfolders", "take sub-folders");
    const QCommandLineOption codesOption("codes", "symbologies", "LIST");
    const QCommandLineOption severalOption("several", "several codes in a frame", "R");
    const QCommandLineOption reportOption("report", "subject report", "FILE");
    const QCommandLineOption importOption("import", "copy a card", "SRC");
    const QCommandLineOption toOption("to", "import destination", "DEST");
    const QCommandLineOption backupOption("backup", "second import destination", "DEST2");
    const QCommandLineOption ejectOption("eject", "eject the card after an import");
    const QCommandLineOption watchOption("watch", "watch a folder", "DIR");
    const QCommandLineOption idleOption("idle", "end after idle minutes", "MINUTES");
    const QCommandLineOption settleOption("settle", "seconds a file stands still", "SECONDS");
    const QCommandLineOption metadataOption("metadata", "write the subject into XMP", "M");
    const QCommandLineOption metadataFieldOption("metadata-field", "map a column to XMP",
                                                 "COLUMN=KEY");
    // An ordinary option instead of the parser's built-in help, so that the program prints its own
    // usage and help texts.
    const QCommandLineOption helpOption(QStringList{"h", "help"}, "show help");
    parser.addOptions({templateOption,   dryRunOption,   jsonOption,          journalOption,
                       logOption,        rosterOption,   undoOption,          historyOption,
                       planOption,       applyOption,    orderOption,         cardsOption,
                       subFoldersOption, reportOption,   importOption,        ejectOption,
                       toOption,         backupOption,   watchOption,         idleOption,
                       settleOption,     metadataOption, metadataFieldOption, helpOption});
    parser.addOptions({codesOption, severalOption});
    parser.addPositionalArgument("PATH", "photographs or folders", "PATH...");
    // parse() reports an error through its return value, where process() would print its own
    // message and exit. That leaves the wording and the exit status of 2 to badUsage.
    if (!parser.parse(QCoreApplication::arguments())) return badUsage(parser.errorText());

    // Comes before the checks on combinations, so help is shown even beside options that exclude
    // each other.
    if (parser.isSet(helpOption)) {
        std::printf("%s%s", usage, help);
        return 0;
    }
    // Asking the parser for a single value gives the last one when an option is repeated, which
    // would drop the earlier ones without a word. --metadata-field is absent from the list because
    // it may be repeated, and the switches are absent because a repeat of them changes nothing.
    for (const QCommandLineOption& option :
         {templateOption, journalOption, logOption, rosterOption, planOption, applyOption,
          orderOption, cardsOption, reportOption, importOption, toOption, backupOption, watchOption,
          idleOption, settleOption, metadataOption, codesOption, severalOption})
        if (parser.values(option).size() > 1)
            return badUsage(
                QStringLiteral("--%1 given more than once").arg(option.names().first()));

    // Gathers the options that --undo and --history have no use for. --json is kept out because
    // --history accepts it, and --undo tests for it separately. A new option for runs has to be
    // added here as well, or those two commands would ignore it silently.
    const bool runOptions =
        parser.isSet(templateOption) || parser.isSet(dryRunOption) || parser.isSet(journalOption) ||
        parser.isSet(logOption) || parser.isSet(rosterOption) || parser.isSet(planOption) ||
        parser.isSet(applyOption) || parser.isSet(orderOption) || parser.isSet(cardsOption) ||
        parser.isSet(subFoldersOption) || parser.isSet(reportOption) ||
        parser.isSet(metadataOption) || parser.isSet(metadataFieldOption) ||
        parser.isSet(codesOption) || parser.isSet(severalOption);
    // Any one of the three leads there, so that --idle or --settle without --watch is refused
    // instead of ignored.
    if (parser.isSet(watchOption) || parser.isSet(idleOption) || parser.isSet(settleOption))
        return watchCommandLine(parser, watchOption, idleOption, settleOption);
    const bool importing = parser.isSet(importOption);
    // Stays at its defaults when no import is asked for; further down it is read only where
    // importing is true.
    cli::ImportOptions importRequest;
    // Entered for any option of the import, not just --import, so that a lone --to, --backup or
    // --eject is refused by the check that follows.
    if (importing || parser.isSet(toOption) || parser.isSet(backupOption) ||
        parser.isSet(ejectOption)) {
        if (!importing || !parser.isSet(toOption))
            return badUsage("--import needs a folder to copy and --to, and --to, --backup and "
                            "--eject need --import");
        // runOptions cannot serve here, since it also covers --template, --roster, --order,
        // --cards, --codes and --several, which an import does accept.
        if (!parser.positionalArguments().isEmpty() || parser.isSet(dryRunOption) ||
            parser.isSet(journalOption) || parser.isSet(logOption) || parser.isSet(planOption) ||
            parser.isSet(applyOption) || parser.isSet(undoOption) || parser.isSet(historyOption) ||
            parser.isSet(subFoldersOption) || parser.isSet(reportOption) ||
            parser.isSet(metadataOption) || parser.isSet(metadataFieldOption))
            return badUsage("--import takes one folder, --to, --backup, and only --template, "
                            "--roster, --order, --cards, --codes, --several and --json");
        importRequest.source = parser.value(importOption);
        // The order fixes the order of the report lines for each photograph: --to first, then
        // --backup.
        importRequest.destinations.append(parser.value(toOption));
        if (parser.isSet(backupOption))
            importRequest.destinations.append(parser.value(backupOption));
        importRequest.json = parser.isSet(jsonOption);
        importRequest.eject = parser.isSet(ejectOption);
        // A folder that is missing is a path that cannot be read, as for a run.
        if (const brindle::PathFacts facts = brindle::pathFacts(importRequest.source);
            importRequest.source.isEmpty() || (facts.exists && !facts.directory))
            return badUsage("--import takes a folder");
        // Refused before any reading starts, so a clash between the source and the destinations is
        // answered at once and with status 2.
        if (const QString problem = cli::importUsageProblem(importRequest); !problem.isEmpty())
            return badUsage(problem);
    }
    // Handled before a page is made, because undoing works from journals and needs no decoder.
    if (parser.isSet(undoOption)) {
        // Even --journal is refused: the journal to undo is given as a bare argument, as in
        // "--undo FILE".
        if (parser.positionalArguments().size() > 1 || runOptions || parser.isSet(jsonOption) ||
            parser.isSet(historyOption))
            return badUsage("--undo takes at most a journal and nothing else");
        // value(0) gives an empty string when there is no argument, which undoCommand takes as a
        // request for the last run.
        return cli::undoCommand(parser.positionalArguments().value(0));
    }
    // Reached only without --undo, which has already refused the two together.
    if (parser.isSet(historyOption)) {
        if (!parser.positionalArguments().isEmpty() || runOptions)
            return badUsage("--history takes only --json");
        return cli::historyCommand(parser.isSet(jsonOption));
    }

    // The options are listed singly because --journal and --log, which runOptions includes, are
    // allowed here. --plan is refused too, so one command cannot both make and apply a plan.
    if (parser.isSet(applyOption)) {
        if (!parser.positionalArguments().isEmpty() || parser.isSet(templateOption) ||
            parser.isSet(rosterOption) || parser.isSet(dryRunOption) || parser.isSet(planOption) ||
            parser.isSet(orderOption) || parser.isSet(cardsOption) ||
            parser.isSet(subFoldersOption) || parser.isSet(reportOption) ||
            parser.isSet(metadataOption) || parser.isSet(metadataFieldOption) ||
            parser.isSet(codesOption) || parser.isSet(severalOption))
            return badUsage("--apply takes a plan and only --json, --journal and --log: the "
                            "plan says which files, and their new names");
        // Filled by position, so the order of the values must follow that of the fields in
        // ApplyOptions: two of the three texts exchanged would still compile.
        cli::ApplyOptions apply{parser.value(applyOption), parser.isSet(jsonOption),
                                parser.value(journalOption), parser.value(logOption)};
        // An option given as an empty string passes the parser, so emptiness is checked here for
        // the plan and, when they were given, for the journal and the log.
        if (apply.planFile.isEmpty()) return badUsage("--apply needs a plan file");
        if (parser.isSet(journalOption) && apply.journal.isEmpty())
            return badUsage("--journal needs a file name");
        if (parser.isSet(logOption) && apply.log.isEmpty())
            return badUsage("--log needs a file name");
        return cli::applyCommand(apply);
    }
    // Only checks the combination and the name; the plan itself is made by the common path below,
    // as a dry run with planFile set.
    if (parser.isSet(planOption)) {
        if (parser.isSet(journalOption) || parser.isSet(logOption))
            return badUsage("--plan renames nothing, so it keeps no journal and no log");
        if (parser.value(planOption).isEmpty()) return badUsage("--plan needs a file name");
    }

    // Starts from the defaults in RunOptions, and the code below replaces only what was given or
    // implied. An import comes through here as well, because its files are read and named exactly
    // as a dry run would do it.
    cli::RunOptions options;
    options.paths = importing ? QStringList{importRequest.source} : parser.positionalArguments();
    // An empty list is refused rather than taken to mean the current folder.
    if (options.paths.isEmpty()) return badUsage("no PATH given");
    // Left unset when the option is missing, which is what lets the run fall back on the saved
    // template. An empty text given by the user is passed on as it is.
    if (parser.isSet(templateOption)) options.nameTemplate = parser.value(templateOption);
    options.planFile = parser.value(planOption);
    // A plan is made by reading, never renaming: it is applied later, perhaps elsewhere.
    options.dryRun = parser.isSet(dryRunOption) || parser.isSet(planOption) || importing;
    // The callback takes the place of the dry run's report: once the reads are over, it receives
    // the page and the template and does the copying. The request is captured by value, so the
    // callback and its copies do not depend on the local variable.
    if (importing)
        options.afterReads = [importRequest](brindle::PageState& page,
                                             const QString& nameTemplate) {
            return cli::importFiles(page, nameTemplate, importRequest);
        };
    options.json = parser.isSet(jsonOption);
    options.journal = parser.value(journalOption);
    options.log = parser.value(logOption);
    // With --journal given as an empty string, the run would otherwise go ahead with no extra
    // journal and no word about it. The log is treated the same way.
    if (parser.isSet(journalOption) && options.journal.isEmpty())
        return badUsage("--journal needs a file name");
    if (parser.isSet(logOption) && options.log.isEmpty())
        return badUsage("--log needs a file name");
    // This and the following options share a pattern: the text is turned into a value by its
    // parser, an empty result is bad usage, and a missing option leaves the default in place.
    if (parser.isSet(orderOption)) {
        const std::optional<brindle::ListOrder> order =
            brindle::listOrderNamed(parser.value(orderOption));
        if (!order)
            return badUsage(QStringLiteral("--order takes number or time, not \"%1\"")
                                .arg(parser.value(orderOption)));
        options.order = *order;
    }
    if (parser.isSet(cardsOption)) {
        QString problem;
        const std::optional<brindle::CardFrames> cards =
            brindle::cardFramesNamed(parser.value(cardsOption), &problem);
        // The reason comes from the parser of the value, which can be more exact than a fixed list
        // of choices because one form carries a folder name.
        if (!cards) return badUsage(problem);
        options.cards = *cards;
    }
    options.subFolders = parser.isSet(subFoldersOption);
    // The mode is Off unless this option changes it, a fact the check after the mappings relies
    // on.
    if (parser.isSet(metadataOption)) {
        const std::optional<brindle::MetadataMode> mode =
            brindle::metadataModeNamed(parser.value(metadataOption));
        if (!mode)
            return badUsage(QStringLiteral("--metadata takes sidecar, embed or off, not \"%1\"")
                                .arg(parser.value(metadataOption)));
        options.metadata = *mode;
    }
    // Takes the mappings in the order they were typed and stops at the first one that cannot be
    // used, so a list with one bad entry is not applied in part.
    for (const QString& text : parser.values(metadataFieldOption)) {
        QString problem;
        const std::optional<brindle::MetadataField> field =
            brindle::metadataFieldNamed(text, &problem);
        if (!field) return badUsage(problem);
        options.metadataFields.append(*field);
    }
    // Has to wait until both options are parsed. It catches a mapping without --metadata as well
    // as one beside an explicit "--metadata off", since the mode is Off in both cases and the
    // mapping would have no effect.
    if (!options.metadataFields.isEmpty() && options.metadata == brindle::MetadataMode::Off)
        return badUsage("--metadata-field needs --metadata sidecar or embed");
    if (parser.isSet(codesOption)) {
        QString problem;
        const std::optional<brindle::CodeSet> codes =
            brindle::codeSetNamed(parser.value(codesOption), &problem);
        // The prefix names the option, because the reason handed back is about the list itself.
        if (!codes) return badUsage(QStringLiteral("--codes: ") + problem);
        options.codes = *codes;
    }
    if (parser.isSet(severalOption)) {
        // Decides what happens when one frame yields several distinct codes. Without it the value
        // stays at Largest.
        const std::optional<brindle::SeveralCodes> rule =
            brindle::severalCodesNamed(parser.value(severalOption));
        if (!rule)
            return badUsage(QStringLiteral("--several takes largest, all or hold, not \"%1\"")
                                .arg(parser.value(severalOption)));
        options.several = *rule;
    }
    options.reportFile = parser.value(reportOption);
    if (parser.isSet(reportOption) && options.reportFile.isEmpty())
        return badUsage("--report needs a file name");
    // The report is written when the run ends, so the file is tested now, by the same check the
    // plan uses, rather than after reads and renames that cannot be repeated as they were. Failure
    // gives 1 and not 2, since the command line was in order.
    if (!options.reportFile.isEmpty())
        if (const QString problem = cli::planWriteProblem(options.reportFile); !problem.isEmpty()) {
            std::fprintf(stderr, "brindle-cli: cannot write the report %s: %s\n",
                         qPrintable(brindle::escapeControls(options.reportFile)),
                         qPrintable(problem));
            return 1;
        }
    // The roster is loaded after the other options, so a mistake in one of them is reported
    // without reading the file. When the option is missing, options.roster stays null.
    if (parser.isSet(rosterOption)) {
        const QString roster = parser.value(rosterOption);
        // Tested apart from the loading, so that a file that cannot be opened gives exit status 1
        // while a roster with unusable contents gives 2 just below.
        if (const QString problem = cli::readProblem(roster); !problem.isEmpty()) {
            std::fprintf(stderr, "brindle-cli: cannot read %s: %s\n",
                         qPrintable(brindle::escapeControls(roster)), qPrintable(problem));
            return 1;
        }
        QString problem;
        options.roster = brindle::Roster::load(roster, &problem);
        if (!options.roster) return badUsage(problem);
    }
    // From here on a failure is no longer a matter of usage: the checks in renameFiles give 1, and
    // after them the event loop decides the status.
    return renameFiles(options);
}
