/*
 * Runs the command-line tool: CLI11 parses the arguments into Options and one Command, a
 * Connection reaches the USB or simulated processor, and a Runner carries out the command against
 * the connection's Session. With -f, runBatch parses each line of a file or stdin into a fresh
 * Command and runs it on the same Connection, stopping at the first result that is not kDone.
 * Every command reports through Output, as lines for people or as compact JSON objects, and
 * returns one of the exit codes named in kExitCodes. Setting changes go through sendTo, which
 * diffs the session's image against a target. Scene and firmware transfers run under
 * InterruptStops, so Ctrl+C cancels them between frames.
 */
#include "tools/korvctl/korvctl.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "filterfiles/filtermapping.h"
#include "firmware/core/firmwarefile.h"
#include "firmware/core/firmwaretransfer.h"
#include "model/imagediff.h"
#include "model/namedfields.h"
#include "model/payloads.h"
#include "model/roles.h"
#include "model/values.h"
#include "device/timings.h"
#include "scenes/core/scenefile.h"
#include "scenes/core/scenename.h"
#include "scenes/core/scenetransfer.h"
#include "tools/korvctl/connection.h"

namespace korv::ctl {

namespace {

// Appended to the help footer; it describes the constants the commands return, so a change to
// kDone, kDiffers, kUsage, kNoProcessor or kTransferFailed must be reflected in this text.
const char kExitCodes[] = "Exit codes: 0 done, 1 differs (diff), 2 usage or bad input, "
                          "3 no processor or link lost, 4 transfer failed or stopped.";

// One command of the command line or of a batch file.
struct Command {
    // The dispatch key that Runner::run compares against, set by the subcommand's callback; nested
    // subcommands use a space, as in "scene save". It stays empty when no subcommand was parsed,
    // which run uses to tell a single command from a batch.
    std::string name;
    // The FILE positional, shared by dump, restore, backup, restore-scenes, diff, firmware and
    // import; only dump allows it to be empty, and then it writes to stdout.
    std::string file;
    // The PATH arguments of get or the PATH=VALUE assignments of set, kept in the order they were
    // given.
    std::vector<std::string> items;
    bool dryRun = false;
    bool yes = false;
    // One-based scene number; the parser checks it against 1..kSceneCount, so scene - 1 is a valid
    // index into the scene table's arrays.
    int scene = 0;
    std::string sceneName;
    // One-based output channel, range-checked by the parser; importFilters turns it into a
    // zero-based index.
    int channel = 0;
    bool crossovers = false;
    bool preampAsVolume = false;
    // Empty when --file-channel was not given; the channel is then chosen by defaultFileChannel
    // from the output's name.
    std::string fileChannel;
    // Compared against the import report's largest deviation; --force skips that comparison.
    double maxDeviation = kDeviationLimitDb;
    bool force = false;
};

QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

// Outside Unix this always answers false, so firmware never prompts there (it demands --yes) and
// never draws the progress bar.
bool isTerminal(FILE *f)
{
#ifdef Q_OS_UNIX
    return ::isatty(fileno(f)) != 0;
#else
    Q_UNUSED(f);
    return false;
#endif
}

// What a command prints: lines for people, or one JSON object for scripts.
class Output {
public:
    explicit Output(bool json) : json_(json) {}
    bool json() const { return json_; }
    // In JSON mode human lines are dropped, so stdout carries only JSON objects that a script can
    // parse line by line.
    void line(const QString &text)
    {
        if (!json_)
            std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    }
    void object(const QJsonObject &o)
    {
        // Flushed line by line: a script follows the progress lines as they come.
        if (json_) {
            std::fputs((QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n').constData(), stdout);
            std::fflush(stdout);
        }
    }
    // In JSON mode the error goes to stdout as an object with the exit code, otherwise to stderr
    // with a "korvctl:" prefix; it returns code so callers can write return out_.fail(...).
    int fail(int code, const QString &text)
    {
        if (json_)
            object({{QStringLiteral("error"), text}, {QStringLiteral("exit"), code}});
        else
            std::fputs(qPrintable(QStringLiteral("korvctl: %1\n").arg(text)), stderr);
        return code;
    }

private:
    bool json_;
};

// Ctrl+C during a transfer asks it to stop before its next frame.
CancelToken *runningTransfer = nullptr;

// It only raises the token; the transfer sees the request before its next frame and ends with
// Status::Cancelled. The process is not stopped here.
void onInterrupt(int)
{
    if (runningTransfer)
        runningTransfer->request();
}

// Scoped guard for one transfer. The pointer is set before the handler is installed and cleared
// only after the default handler is back, so the handler cannot see a token that has gone out of
// scope. Outside the guard, Ctrl+C ends the process as usual.
class InterruptStops {
public:
    explicit InterruptStops(CancelToken &token)
    {
        runningTransfer = &token;
        std::signal(SIGINT, onInterrupt);
    }
    ~InterruptStops()
    {
        std::signal(SIGINT, SIG_DFL);
        runningTransfer = nullptr;
    }
};

// The image a file asks for: a single-scene file by its size, a JSON dump otherwise.
std::optional<ParameterImage> readTarget(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return std::nullopt;
    }
    // At most 4 MiB is read. A file of exactly kSceneRecordSize bytes is taken as a single-scene
    // record, and any other length goes to the JSON parser, so a scene file with extra bytes fails
    // as JSON.
    const QByteArray bytes = f.read(4 * 1024 * 1024);
    if (bytes.size() == kSceneRecordSize) {
        ParameterImage image;
        if (takeSingleSceneFile(bytes, image) != SceneFileRead::Ok) {
            *error = QStringLiteral("%1 is not a scene file of this processor").arg(path);
            return std::nullopt;
        }
        return image;
    }
    QString why;
    std::optional<ParameterImage> image = imageFromJson(bytes, &why);
    if (!image)
        *error = QStringLiteral("%1: %2").arg(path, why);
    return image;
}

// Runs one parsed Command. A batch builds a new Runner for each line, but all of them share the
// Connection, so the session's image and scene table carry over from line to line.
class Runner {
public:
    Runner(const Options &options, Connection &connection) : o_(options), c_(connection), out_(options.json) {}

    int run(const Command &cmd);

private:
    int needProcessor();
    int linkLost() { return out_.fail(kNoProcessor, QStringLiteral("the link to the processor was lost")); }
    int sendTo(const ParameterImage &target, bool dryRun, const QString &what, ChangeReason reason);
    int transferFailed(const TransferResult &r, const QString &what, const QString &state);

    int status();
    int dump(const Command &cmd);
    int restore(const Command &cmd);
    int get(const Command &cmd);
    int set(const Command &cmd);
    int scenes();
    int sceneSave(const Command &cmd);
    int sceneRecall(const Command &cmd);
    int sceneDelete(const Command &cmd);
    int backup(const Command &cmd);
    int restoreScenes(const Command &cmd);
    int diff(const Command &cmd);
    int firmware(const Command &cmd);
    int importFilters(const Command &cmd);

    const Options &o_;
    Connection &c_;
    Output out_;
};

// run treats any nonzero result as a failure, so this relies on kDone being zero. The error text
// comes from Connection::open and goes through Output::fail.
int Runner::needProcessor()
{
    QString error;
    const int code = c_.open(&error);
    if (code != kDone)
        return out_.fail(code, error);
    return kDone;
}

// Each command first asks the connection to open, then checks that the link is online. A name that
// matches no branch leaves code at kUsage.
int Runner::run(const Command &cmd)
{
    if (const int code = needProcessor())
        return code;
    Session &s = c_.session();
    // The link can be open and still offline, for example after an unplug during an earlier batch
    // line; then no command runs.
    if (!s.link().online())
        return linkLost();
    const QString &n = qs(cmd.name);
    int code = kUsage;
    if (n == QLatin1String("status"))
        code = status();
    else if (n == QLatin1String("dump"))
        code = dump(cmd);
    else if (n == QLatin1String("restore"))
        code = restore(cmd);
    else if (n == QLatin1String("get"))
        code = get(cmd);
    else if (n == QLatin1String("set"))
        code = set(cmd);
    else if (n == QLatin1String("scenes"))
        code = scenes();
    else if (n == QLatin1String("scene save"))
        code = sceneSave(cmd);
    else if (n == QLatin1String("scene recall"))
        code = sceneRecall(cmd);
    else if (n == QLatin1String("scene delete"))
        code = sceneDelete(cmd);
    else if (n == QLatin1String("backup"))
        code = backup(cmd);
    else if (n == QLatin1String("restore-scenes"))
        code = restoreScenes(cmd);
    else if (n == QLatin1String("diff"))
        code = diff(cmd);
    else if (n == QLatin1String("firmware"))
        code = firmware(cmd);
    else if (n == QLatin1String("import"))
        code = importFilters(cmd);
    return code;
}

// Builds the text table and the JSON object in one pass; Output prints only the form that fits the
// mode.
int Runner::status()
{
    const ParameterImage &img = c_.session().image();
    QJsonArray channels;
    out_.line(QStringLiteral("online      %1 processor, firmware %2").arg(QLatin1String(kDeviceName)).arg(img.version()));
    out_.line(QStringLiteral("input       %1").arg(namedField(img, QStringLiteral("input.source"))->text));
    out_.line(QStringLiteral("master      %1").arg(volumeText(img.totalVol())));
    out_.line(QStringLiteral("ch  role          volume    mute  phase     delay"));
    for (int ch = 0; ch < kChannels; ++ch) {
        const auto field = [&](const char *name) {
            return *namedField(img, QStringLiteral("ch%1.%2").arg(ch + 1).arg(QLatin1String(name)));
        };
        const FieldValue role = field("role"), volume = field("volume"), mute = field("mute"), phase = field("phase"),
                         delay = field("delay");
        // Negative widths left-align each field to the columns of the header line above; delay is
        // last, so it is not padded.
        out_.line(QStringLiteral("%1   %2 %3 %4 %5 %6")
                      .arg(ch + 1)
                      .arg(role.text, -13)
                      .arg(volume.text, -9)
                      .arg(mute.text, -5)
                      .arg(phase.text, -9)
                      .arg(delay.text));
        const auto pair = [](const FieldValue &v) {
            return QJsonObject{{QStringLiteral("text"), v.text}, {QStringLiteral("code"), v.code}};
        };
        channels.append(QJsonObject{{QStringLiteral("channel"), ch + 1},
                                    {QStringLiteral("role"), pair(role)},
                                    {QStringLiteral("volume"), pair(volume)},
                                    {QStringLiteral("mute"), img.chMute(ch) != 0},
                                    {QStringLiteral("phase"), pair(phase)},
                                    {QStringLiteral("delay"), pair(delay)}});
    }
    out_.object({{QStringLiteral("online"), true},
                 {QStringLiteral("device"), QLatin1String(kDeviceName)},
                 {QStringLiteral("firmware"), img.version()},
                 {QStringLiteral("input"), namedField(img, QStringLiteral("input.source"))->text},
                 {QStringLiteral("master"),
                  QJsonObject{{QStringLiteral("text"), volumeText(img.totalVol())}, {QStringLiteral("code"), img.totalVol()}}},
                 {QStringLiteral("channels"), channels}});
    return kDone;
}

// Without FILE the JSON text is written raw to stdout in both modes, not wrapped in an Output
// object; with FILE it is written atomically and confirmed.
int Runner::dump(const Command &cmd)
{
    const QByteArray text = imageJsonText(c_.session().image());
    if (cmd.file.empty()) {
        std::fputs(text.constData(), stdout);
        return kDone;
    }
    if (!writeFileAtomically(qs(cmd.file), text))
        return out_.fail(kUsage, QStringLiteral("cannot write %1").arg(qs(cmd.file)));
    out_.line(QStringLiteral("dumped the processor's settings to %1").arg(qs(cmd.file)));
    out_.object({{QStringLiteral("dumped"), qs(cmd.file)}});
    return kDone;
}

// Sends the difference from what the processor holds to target, in the speaker-safe order.
int Runner::sendTo(const ParameterImage &target, bool dryRun, const QString &what, ChangeReason reason)
{
    Session &s = c_.session();
    const std::vector<Payload> commands = imageDifference(s.image(), target);
    QJsonArray sent;
    for (const Payload &p : commands)
        sent.append(QString::fromLatin1(p.toByteArray().toHex(' ')));
    // Human mode lists each command as spaced hex bytes and then the count; JSON mode gives the
    // same hex strings in "commands".
    if (dryRun) {
        for (const Payload &p : commands)
            out_.line(QString::fromLatin1(p.toByteArray().toHex(' ')));
        out_.line(QStringLiteral("%1 command(s) would be sent").arg(commands.size()));
        out_.object({{QStringLiteral("dryRun"), true}, {QStringLiteral("commands"), sent}});
        return kDone;
    }
    // The named settings only: the processor's label, version and password stay its own.
    ParameterImage next = s.image();
    takeNamedSettings(next, target);
    s.moveTo(next, reason);
    // moveTo gives no result here, so the link is checked afterwards to tell a lost processor from
    // a done change.
    if (!s.link().online())
        return linkLost();
    out_.line(QStringLiteral("%1: %2 command(s) sent").arg(what).arg(commands.size()));
    out_.object({{QStringLiteral("sent"), sent}});
    return kDone;
}

// A file that cannot be read or parsed is a usage error, and nothing is sent. The changes are
// tagged ChangeReason::Transfer.
int Runner::restore(const Command &cmd)
{
    QString error;
    const std::optional<ParameterImage> target = readTarget(qs(cmd.file), &error);
    if (!target)
        return out_.fail(kUsage, error);
    return sendTo(*target, cmd.dryRun, QStringLiteral("restored"), ChangeReason::Transfer);
}

// The first unknown path fails the command with kUsage. In human mode the lines of earlier paths
// are already printed; in JSON mode no values object is emitted.
int Runner::get(const Command &cmd)
{
    const ParameterImage &img = c_.session().image();
    QJsonObject values;
    for (const std::string &item : cmd.items) {
        QString error;
        const std::optional<FieldValue> v = namedField(img, qs(item), &error);
        if (!v)
            return out_.fail(kUsage, error);
        out_.line(QStringLiteral("%1 = %2  (code %3)").arg(qs(item), v->text).arg(v->code));
        values.insert(qs(item), QJsonObject{{QStringLiteral("text"), v->text}, {QStringLiteral("code"), v->code}});
    }
    out_.object(values);
    return kDone;
}

// A REW, Equalizer APO or AutoEQ filter file onto one channel, as the window's import does:
// the report first, then only the difference, in the speaker-safe order.
int Runner::importFilters(const Command &cmd)
{
    QFile file(qs(cmd.file));
    if (!file.open(QIODevice::ReadOnly))
        return out_.fail(kUsage, QStringLiteral("cannot read %1").arg(qs(cmd.file)));
    // One byte more than the limit is enough to know the file is too large.
    FilterText text = parseFilterText(file.read(kFilterFileLimit + 1));
    // Zero-based output index, used for the channel's name and for mapping the filters.
    const int ch = cmd.channel - 1;
    const ParameterImage &image = c_.session().image();
    // A file channel is chosen only when the text parsed or merely had no usable filter; other
    // parse errors go straight to the error branch below.
    if (text.error == FilterTextError::None || text.error == FilterTextError::NoUsableFilter) {
        QString channel = defaultFileChannel(text, image.chName(ch));
        if (!cmd.fileChannel.empty()) {
            const QString asked = qs(cmd.fileChannel);
            const std::optional<QString> named = fileChannelNamed(text, asked);
            // "all" (in any letter case) is accepted without being a section name; any other name
            // must match a "Channel:" section, otherwise the command fails before anything is
            // mapped.
            if (!named && asked.compare(QLatin1String("all"), Qt::CaseInsensitive) != 0)
                return out_.fail(
                    kUsage, text.fileChannels.isEmpty()
                                ? QStringLiteral("%1 has no \"Channel:\" sections; nothing was sent").arg(qs(cmd.file))
                                : QStringLiteral("%1 has no channel %2 (its channels: %3); nothing was sent")
                                      .arg(qs(cmd.file), asked, text.fileChannels.join(QStringLiteral(", "))));
            // A named section replaces the default; for "all", named is empty, and the empty name
            // is what takeFileChannel receives.
            channel = named.value_or(QString());
        }
        text = takeFileChannel(text, channel);
    }
    // The error here can come from the parse or from takeFileChannel, since the channel selection
    // replaced text.
    if (text.error != FilterTextError::None) {
        QStringList why{filterTextErrorMessage(text.error)};
        // For NoUsableFilter a mapping with default options is run only to explain, filter by
        // filter, why nothing could be used.
        if (text.error == FilterTextError::NoUsableFilter)
            why << filterLines(mapFilters(text, image, ch, {}).report);
        return out_.fail(kUsage, why.join(QLatin1Char('\n')));
    }
    ImportOptions options;
    options.crossovers = cmd.crossovers;
    options.preampAsVolume = cmd.preampAsVolume;
    // The real mapping, with the crossover and preamp choices of the command line; result.image is
    // the current image with this channel's bands changed.
    const FilterImport result = mapFilters(text, image, ch, options);
    QJsonArray report;
    for (const QString &line : reportLines(result.report)) {
        out_.line(line);
        report.append(line);
    }
    // The report is printed before the deviation check, so a refused import still shows why. For
    // example, a deviation of 12.5 dB with --max-deviation 10 and no --force fails with "12.50
    // dB".
    out_.object({{QStringLiteral("report"), report},
                 {QStringLiteral("maxDeviationDb"), result.report.maxDeviationDb},
                 {QStringLiteral("bandsUsed"), result.report.bandsUsed},
                 {QStringLiteral("fileChannel"), text.channelTaken}});
    // A fit this far from the file is a wrong file or a broken one far more often than a tune.
    if (result.report.maxDeviationDb > cmd.maxDeviation && !cmd.force)
        return out_.fail(kUsage, QStringLiteral("the largest deviation, %1 dB, is over --max-deviation %2 dB; nothing "
                                                "was sent (--force sends it anyway)")
                                     .arg(QString::number(result.report.maxDeviationDb, 'f', 2))
                                     .arg(cmd.maxDeviation));
    // A dry run stops inside sendTo after listing the commands; otherwise the changes are tagged
    // ChangeReason::Import.
    return sendTo(result.image, cmd.dryRun, QStringLiteral("imported"), ChangeReason::Import);
}

// Every assignment is taken first; they go out together as one difference.
int Runner::set(const Command &cmd)
{
    // The target starts as a copy of the current image, so each assignment sees the ones before it
    // and anything that is not assigned stays as it is.
    ParameterImage target = c_.session().image();
    for (const std::string &item : cmd.items) {
        const QString text = qs(item);
        // The first '=' splits the item: "ch1.mute=on" has eq 8, giving path "ch1.mute" and value
        // "on". A later '=' stays in the value. eq < 1 rejects a missing '=' (-1) and an empty
        // path (0).
        const int eq = text.indexOf(QLatin1Char('='));
        if (eq < 1)
            return out_.fail(kUsage, QStringLiteral("\"%1\" is not PATH=VALUE").arg(text));
        QString error;
        if (!setNamedField(target, text.left(eq), text.mid(eq + 1), &error))
            return out_.fail(kUsage, error + QStringLiteral("; nothing was sent"));
    }
    return sendTo(target, cmd.dryRun, QStringLiteral("set"), ChangeReason::Edit);
}

// Lists every slot from the session's scene table, numbered from 1; nothing is read from the
// processor here.
int Runner::scenes()
{
    const SceneTable &t = c_.session().scenes();
    QJsonArray list;
    for (int i = 0; i < kSceneCount; ++i) {
        const bool stored = t.valid[static_cast<size_t>(i)];
        const QString name = sceneNameText(t.names[static_cast<size_t>(i)]);
        out_.line(QStringLiteral("%1  %2 %3").arg(i + 1).arg(name, -16).arg(stored ? "stored" : "empty"));
        list.append(QJsonObject{{QStringLiteral("scene"), i + 1},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("stored"), stored}});
    }
    out_.object({{QStringLiteral("scenes"), list}});
    return kDone;
}

// The name is checked before anything changes. The local table is updated before sending, so later
// batch lines see the new scene as stored.
int Runner::sceneSave(const Command &cmd)
{
    const QString name = qs(cmd.sceneName);
    if (!sceneNameAccepted(name))
        return out_.fail(kUsage, QStringLiteral("a scene name begins with a letter (A..z)"));
    SceneTable &t = c_.session().scenes();
    // The parser's range check keeps i within 0..kSceneCount-1.
    const size_t i = static_cast<size_t>(cmd.scene - 1);
    storeSceneName(t.names[i], name);
    t.valid[i] = true;
    // The payload carries the name as storeSceneName stored it in the table, not the raw text from
    // the command line.
    c_.session().send(payload::sceneSave(cmd.scene, t.names[i].data()));
    if (!c_.session().link().online())
        return linkLost();
    out_.line(QStringLiteral("saved the current settings as scene %1 \"%2\"").arg(cmd.scene).arg(name));
    out_.object({{QStringLiteral("saved"), cmd.scene}, {QStringLiteral("name"), name}});
    return kDone;
}

// An empty slot is refused locally, without sending anything to the processor.
int Runner::sceneRecall(const Command &cmd)
{
    Session &s = c_.session();
    if (!s.scenes().valid[static_cast<size_t>(cmd.scene - 1)])
        return out_.fail(kUsage, QStringLiteral("scene %1 is empty").arg(cmd.scene));
    s.send(payload::sceneRecall(cmd.scene));
    // The processor takes a moment to load the scene before it is read back.
    s.waitUntil([] { return false; }, timing::kReconnectAfterRecallMs);
    // The predicate above never becomes true, so the wait always lasts kReconnectAfterRecallMs.
    // The recall changed the processor's settings, so the session's image is read again before
    // anything else uses it.
    if (!c_.readBackAgain())
        return linkLost();
    out_.line(QStringLiteral("recalled scene %1").arg(cmd.scene));
    out_.object({{QStringLiteral("recalled"), cmd.scene}});
    return kDone;
}

int Runner::sceneDelete(const Command &cmd)
{
    // Parser-checked as in sceneSave; the slot is marked empty locally before the delete is sent.
    Session &s = c_.session();
    const size_t i = static_cast<size_t>(cmd.scene - 1);
    if (!s.scenes().valid[i])
        return out_.fail(kUsage, QStringLiteral("scene %1 is empty").arg(cmd.scene));
    s.scenes().valid[i] = false;
    s.send(payload::sceneDelete(cmd.scene));
    if (!s.link().online())
        return linkLost();
    out_.line(QStringLiteral("deleted scene %1").arg(cmd.scene));
    out_.object({{QStringLiteral("deleted"), cmd.scene}});
    return kDone;
}

// The block index is zero-based, so one is added: r.scene 3 and r.block 0 read "scene 3, block 1".
// Without a scene, the unit is "frame" for firmware and "block" otherwise. A lost link exits
// kNoProcessor; a stop, or any other failure, exits kTransferFailed.
int Runner::transferFailed(const TransferResult &r, const QString &what, const QString &state)
{
    const QString unit = what == QLatin1String("firmware") ? QStringLiteral("frame") : QStringLiteral("block");
    const QString where = r.scene > 0 ? QStringLiteral("scene %1, block %2").arg(r.scene).arg(r.block + 1)
                                      : QStringLiteral("%1 %2").arg(unit).arg(r.block + 1);
    switch (r.status) {
    case TransferResult::Status::LinkLost:
        return out_.fail(kNoProcessor, QStringLiteral("%1: the link was lost at %2; %3").arg(what, where, state));
    case TransferResult::Status::Cancelled:
        return out_.fail(kTransferFailed, QStringLiteral("%1: stopped before %2; %3").arg(what, where, state));
    default:
        return out_.fail(kTransferFailed,
                         QStringLiteral("%1: the processor did not answer %2; %3").arg(what, where, state));
    }
}

// The scenes are read in a block transfer under the Ctrl+C guard. The guard ends with the inner
// scope, before the file is written, and the file is written only after a complete read.
int Runner::backup(const Command &cmd)
{
    StoredScenes scenes;
    Session &s = c_.session();
    TransferResult r;
    {
        const InterruptStops stops(s.cancelToken());
        r = s.runTransfer([&](BlockTransfer &t) { return readStoredScenes(t, scenes); });
    }
    if (!r.done())
        return transferFailed(r, QStringLiteral("backup"), QStringLiteral("nothing was written"));
    if (!writeFileAtomically(qs(cmd.file), scenes.fileBytes()))
        return out_.fail(kUsage, QStringLiteral("cannot write %1").arg(qs(cmd.file)));
    out_.line(QStringLiteral("the nine stored scenes are in %1").arg(qs(cmd.file)));
    out_.object({{QStringLiteral("backup"), qs(cmd.file)}});
    return kDone;
}

// The file is checked as a whole before the transfer starts, so a bad file sends nothing. After a
// complete write the image is read back.
int Runner::restoreScenes(const Command &cmd)
{
    StoredScenes scenes;
    if (readAllScenesFile(qs(cmd.file), scenes) != SceneFileRead::Ok)
        return out_.fail(kUsage, QStringLiteral("%1 is not an all-scenes file of this processor").arg(qs(cmd.file)));
    Session &s = c_.session();
    TransferResult r;
    {
        const InterruptStops stops(s.cancelToken());
        r = s.runTransfer([&](BlockTransfer &t) { return writeStoredScenes(t, scenes); });
    }
    if (!r.done())
        return transferFailed(r, QStringLiteral("restore-scenes"),
                              QStringLiteral("the scenes before it are written, that one is incomplete: restore "
                                             "again"));
    if (!c_.readBackAgain())
        return linkLost();
    out_.line(QStringLiteral("the nine stored scenes are restored from %1").arg(qs(cmd.file)));
    out_.object({{QStringLiteral("restored"), qs(cmd.file)}});
    return kDone;
}

// Human lines show the texts, JSON carries the raw codes. The exit is kDiffers when any path
// differs, which in a batch also stops the run.
int Runner::diff(const Command &cmd)
{
    QString error;
    const std::optional<ParameterImage> target = readTarget(qs(cmd.file), &error);
    if (!target)
        return out_.fail(kUsage, error);
    const ParameterImage &img = c_.session().image();
    const QStringList paths = differingFields(img, *target);
    QJsonArray fields;
    for (const QString &path : paths) {
        const FieldValue here = *namedField(img, path), there = *namedField(*target, path);
        out_.line(QStringLiteral("%1: processor %2, file %3").arg(path, here.text, there.text));
        fields.append(QJsonObject{{QStringLiteral("path"), path},
                                  {QStringLiteral("processor"), here.code},
                                  {QStringLiteral("file"), there.code}});
    }
    if (paths.isEmpty())
        out_.line(QStringLiteral("the processor holds the settings of %1").arg(qs(cmd.file)));
    out_.object({{QStringLiteral("equal"), paths.isEmpty()}, {QStringLiteral("differences"), fields}});
    return paths.isEmpty() ? kDone : kDiffers;
}

// Every way the file can fail to read is a usage error, reported before any confirmation or
// transfer.
int Runner::firmware(const Command &cmd)
{
    FirmwareImage image;
    switch (readFirmwareFile(qs(cmd.file), image)) {
    case FirmwareFileRead::Ok:
        break;
    case FirmwareFileRead::NotOpened:
        return out_.fail(kUsage, QStringLiteral("cannot open %1").arg(qs(cmd.file)));
    case FirmwareFileRead::NotMatching:
        return out_.fail(kUsage, QStringLiteral("%1 is not firmware for this processor").arg(qs(cmd.file)));
    case FirmwareFileRead::ReadError:
        return out_.fail(kUsage, QStringLiteral("%1 cannot be read whole").arg(qs(cmd.file)));
    }
    // Without --yes, a batch or a stdin that is not a terminal refuses rather than prompting,
    // since nobody could answer and the prompt would consume batch input. Only "y", "Y" or "yes"
    // goes on; anything else, including end of input, sends nothing.
    if (!cmd.yes) {
        if (!isTerminal(stdin) || !o_.batchFile.empty())
            return out_.fail(kUsage, QStringLiteral("firmware: add --yes to upgrade without being asked"));
        std::fprintf(stderr, "Upgrade the processor with %s (%u bytes)? It restarts afterwards. [y/N] ",
                     cmd.file.c_str(), image.size());
        std::string answer;
        std::getline(std::cin, answer);
        if (answer != "y" && answer != "Y" && answer != "yes")
            return out_.fail(kUsage, QStringLiteral("firmware: not confirmed, nothing was sent"));
    }
    // Ceiling division, with at least one frame even for an empty image, so the percent division
    // below never divides by zero; an image of two and a half chunks gives 3 frames.
    const int frames = image.size() <= kFirmwareChunk ? 1 : static_cast<int>((image.size() + kFirmwareChunk - 1) / kFirmwareChunk);
    // The bar is drawn only for people, and only when stderr is a terminal, so a redirected stderr
    // does not fill with carriage returns.
    const bool bar = !out_.json() && isTerminal(stderr);
    int written = 0, shown = -1;
    // Counts each report written by CountingTransport, clamped so extra writes stay at 100
    // percent. A progress update goes out only when the integer percent changes, so 1000 frames
    // give at most 101 updates.
    c_.transport().onWrite = [&] {
        written = qMin(written + 1, frames);
        const int percent = written * 100 / frames;
        if (percent == shown)
            return;
        shown = percent;
        if (out_.json()) {
            out_.object({{QStringLiteral("progress"), percent}, {QStringLiteral("frame"), written},
                         {QStringLiteral("frames"), frames}});
        } else if (bar) {
            // A 40-column bar: 50 percent gives 20 '#' and 20 spaces. The leading \r redraws the
            // same line.
            const int filled = percent * 40 / 100;
            std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<size_t>(filled), '#').c_str(),
                         std::string(static_cast<size_t>(40 - filled), ' ').c_str(), percent);
        }
    };
    Session &s = c_.session();
    TransferResult r;
    {
        const InterruptStops stops(s.cancelToken());
        r = s.runTransfer([&](BlockTransfer &t) { return sendFirmware(t, image); });
    }
    // The callback captures this method's locals by reference, so it must be cleared before they
    // go out of scope.
    c_.transport().onWrite = nullptr;
    // Ends the bar's line, so the next message starts on a fresh line.
    if (bar)
        std::fputs("\n", stderr);
    if (!r.done())
        return transferFailed(r, QStringLiteral("firmware"),
                              QStringLiteral("the processor keeps its loader: wait until it reconnects, then "
                                             "upgrade again"));
    out_.line(QStringLiteral("firmware sent (%1 frames); the processor restarts and updates itself").arg(frames));
    out_.object({{QStringLiteral("firmware"), qs(cmd.file)}, {QStringLiteral("frames"), frames}});
    return kDone;
}

// The subcommands, shared by the command line and each line of a batch file.
void addCommands(CLI::App &app, Command &cmd)
{
    // Each subcommand's callback stores its dispatch name in cmd; name points to a string literal,
    // so the inner lambda can keep it.
    const auto named = [&cmd](const char *name) { return [&cmd, name] { cmd.name = name; }; };
    app.add_subcommand("status", "Online or not, device, firmware, input, master volume and each channel's role, "
                                 "volume, mute, phase and delay")
        ->callback(named("status"));
    auto *dump = app.add_subcommand("dump", "Every setting as JSON (texts as the window shows them beside the raw "
                                            "codes), to stdout or FILE");
    dump->add_option("FILE", cmd.file, "file to write");
    dump->callback(named("dump"));
    auto *restore = app.add_subcommand("restore", "Send only what differs from a JSON dump or a single-scene file, "
                                                  "in the speaker-safe order");
    restore->add_option("FILE", cmd.file, "JSON dump or single-scene file (.QSX7)")->required();
    restore->add_flag("--dry-run", cmd.dryRun, "print the commands instead of sending them");
    restore->callback(named("restore"));
    auto *get = app.add_subcommand("get", "Print settings by path, e.g. ch3.eq.12.gain, ch2.hpf.freq, master.volume");
    get->add_option("PATH", cmd.items, "setting path, in any letter case (CH3.EQ.12.Gain is ch3.eq.12.gain)")
        ->required();
    get->callback(named("get"));
    auto *set = app.add_subcommand("set", "Change settings, e.g. ch3.eq.12.gain=-3.5 ch2.hpf.freq=80 ch1.mute=on "
                                          "master.volume=-10; all go out as one difference");
    set->add_option("PATH=VALUE", cmd.items,
                    "assignment, with the ranges and rounding of the window's fields; the path in any letter "
                    "case (CH3.EQ.12.Gain is ch3.eq.12.gain)")
        ->required();
    set->add_flag("--dry-run", cmd.dryRun, "print the commands instead of sending them");
    set->callback(named("set"));
    app.add_subcommand("scenes", "List the nine stored scenes")->callback(named("scenes"));
    // Exactly one of save, recall or delete must follow "scene".
    auto *scene = app.add_subcommand("scene", "Save, recall or delete a stored scene");
    scene->require_subcommand(1);
    auto *save = scene->add_subcommand("save", "Store the current settings as scene N under NAME");
    // CLI::Range rejects numbers outside 1..kSceneCount at parse time, which the scene methods
    // rely on for their indexes.
    save->add_option("N", cmd.scene, "scene 1..9")->required()->check(CLI::Range(1, kSceneCount));
    save->add_option("NAME", cmd.sceneName, "name, beginning with a letter, up to 16 characters")->required();
    save->callback(named("scene save"));
    auto *recall = scene->add_subcommand("recall", "Load stored scene N into the processor's settings");
    recall->add_option("N", cmd.scene, "scene 1..9")->required()->check(CLI::Range(1, kSceneCount));
    recall->callback(named("scene recall"));
    auto *del = scene->add_subcommand("delete", "Delete stored scene N");
    del->add_option("N", cmd.scene, "scene 1..9")->required()->check(CLI::Range(1, kSceneCount));
    del->callback(named("scene delete"));
    auto *backup = app.add_subcommand("backup", "Save all nine stored scenes to an all-scenes file (.QAX7)");
    backup->add_option("FILE", cmd.file, "file to write")->required();
    backup->callback(named("backup"));
    auto *restoreScenes =
        app.add_subcommand("restore-scenes", "Write all nine stored scenes from an all-scenes file (.QAX7)");
    restoreScenes->add_option("FILE", cmd.file, "all-scenes file")->required();
    restoreScenes->callback(named("restore-scenes"));
    auto *diff = app.add_subcommand("diff", "Compare the processor with a JSON dump or single-scene file; exit 1 "
                                            "when they differ, 0 when equal");
    diff->add_option("FILE", cmd.file, "JSON dump or single-scene file")->required();
    diff->callback(named("diff"));
    auto *firmware = app.add_subcommand("firmware", "Upgrade the processor's firmware (asks first)");
    firmware->add_option("FILE", cmd.file, "firmware file (.Quorvix)")->required();
    firmware->add_flag("-y,--yes", cmd.yes, "do not ask for confirmation");
    firmware->callback(named("firmware"));
    auto *import = app.add_subcommand("import", "Put a REW, Equalizer APO or AutoEQ filter file into one channel's "
                                                "31 bands (and crossovers), after printing what became of each filter");
    import->add_option("FILE", cmd.file, "filter file (text, at most 1 MiB)")->required();
    import->add_option("-c,--channel", cmd.channel, "output channel 1..6")->required()->check(CLI::Range(1, kChannels));
    import->add_flag("--crossovers", cmd.crossovers, "low-pass and high-pass filters set the channel's crossovers");
    import->add_flag("--preamp-as-volume", cmd.preampAsVolume,
                     "a negative preamp lowers the channel volume (a positive one never raises it)");
    import
        ->add_option("--file-channel", cmd.fileChannel,
                     "of a file with \"Channel:\" sections, take channel NAME's filters with those for all "
                     "channels (\"all\": those only); by default left outputs take L, right ones R, the "
                     "others the lines for all channels or the first section")
        ->type_name("NAME");
    import
        ->add_option("--max-deviation", cmd.maxDeviation,
                     "send nothing and exit 2 when the bands deviate from the file by more than DB dB "
                     "(default 10)")
        ->type_name("DB")
        ->check(CLI::NonNegativeNumber);
    import->add_flag("--force", cmd.force, "send the bands however far they deviate from the file");
    import->add_flag("--dry-run", cmd.dryRun, "print the report and the commands instead of sending them");
    import->callback(named("import"));
}

// Parses one batch line or command line into cmd; returns -1 to go on, or an exit code.
int parseLine(CLI::App &app, const std::string &line)
{
    // The false tells CLI11 that the line holds no program name. A --help request throws too, and
    // exits 0; it becomes kDone, so runBatch goes on without running anything.
    try {
        app.parse(line, false);
    } catch (const CLI::ParseError &e) {
        const int code = app.exit(e);
        return code == 0 ? kDone : kUsage;
    }
    return -1;
}

// Parses and runs the batch one line at a time on the shared Connection. The first line whose
// result is not kDone stops the run, and its code is the exit code.
int runBatch(const Options &o, Connection &c)
{
    // Lines are read as they come: a script may feed stdin one command at a time.
    std::ifstream file;
    const bool fromStdin = o.batchFile == "-";
    if (!fromStdin) {
        file.open(o.batchFile);
        if (!file)
            return Output(o.json).fail(kUsage, QStringLiteral("cannot open %1").arg(qs(o.batchFile)));
    }
    std::istream &in = fromStdin ? std::cin : file;
    // Blank and comment lines are counted too, so the line number in the error matches the file.
    int lineNumber = 0;
    std::string text;
    while (std::getline(in, text)) {
        const QString line = QString::fromStdString(text).trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        Command cmd;
        // A new App and Command for each line, so no option value or name carries over from the
        // line before.
        CLI::App app{"korvctl batch line"};
        app.require_subcommand(1, 1);
        addCommands(app, cmd);
        int code = parseLine(app, line.toStdString());
        if (code < 0)
            code = Runner(o, c).run(cmd);
        // Flushed so a script reading stdout gets the line's output before the next line is read
        // or the stop message goes to stderr.
        std::fflush(stdout);
        if (code != kDone) {
            std::fprintf(stderr, "korvctl: stopped at line %d of %s: %s\n", lineNumber, o.batchFile.c_str(),
                         qPrintable(line));
            return code;
        }
    }
    return kDone;
}

}  // namespace

// Parses the whole command line, then runs either the one command or the batch, and saves the demo
// state at the end.
int run(int argc, char **argv)
{
    Language = 1;  // the link's own messages in English
    Options o;
    Command cmd;
    CLI::App app{"korvctl: the Korvelonia processor from the command line: status, settings as JSON, backups, "
                 "scenes and firmware, for scripts and for people."};
    app.footer(std::string(kExitCodes) +
               "\nThe first processor found over USB is used; --demo runs against a simulated one."
               "\nSetting paths ignore letter case. The options above may also follow the command "
               "(korvctl status --json).");
    // At most one command; with none, -f must be given, as checked below.
    app.require_subcommand(0, 1);
    // People type the options after the command too: a command passes the ones it does not
    // know to the whole run. The commands added below inherit this.
    app.fallthrough();
    // These run-wide options fill Options; a batch's Runner reads them through o, and its lines
    // cannot change them.
    app.add_flag("--json", o.json, "one JSON object per command on stdout (progress lines too)");
    app.add_option("-f,--file", o.batchFile, "run the commands of FILE, one a line (# comments), stopping at the "
                                             "first failure; - reads stdin");
    // The range is checked at parse time, from 100 ms to ten minutes.
    app.add_option("--timeout", o.timeoutMs, "milliseconds to wait for the processor")->check(CLI::Range(100, 600000));
    app.add_flag("--demo", o.demo, "talk to a simulated processor in this process");
    app.add_option("--demo-image", o.demoImage, "start the simulated processor with a single-scene file's image")
        ->needs("--demo");
    app.add_option("--demo-state", o.demoState, "keep the simulated processor's memory in FILE between runs")
        ->needs("--demo");
    app.add_option("--demo-device-name", o.demoDeviceName, "the simulated processor answers with this name")
        ->needs("--demo");
    app.add_flag("--demo-absent", o.demoAbsent, "the simulated processor is unplugged")->needs("--demo");
    app.add_option("--demo-unplug-after", o.demoUnplugAfter,
                   "the simulated processor is unplugged after this many frames once connected")
        ->needs("--demo");
    app.add_option("--demo-frame-delay", o.demoFrameDelayMs, "the simulated processor takes this many ms per frame")
        ->needs("--demo")
        ->check(CLI::Range(0, 1000));
    addCommands(app, cmd);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        const int code = app.exit(e);
        return code == 0 ? kDone : kUsage;
    }
    // True both when neither a command nor -f was given and when both were, as in "korvctl -f x
    // status"; either way the help follows.
    if (cmd.name.empty() == o.batchFile.empty()) {
        std::fputs(cmd.name.empty() ? "korvctl: no command given; give one, or -f FILE\n\n"
                                    : "korvctl: give one command or -f FILE, not both\n\n",
                   stderr);
        std::fputs(app.help().c_str(), stderr);
        return kUsage;
    }
    Connection connection(o);
    QString error;
    // The demo's files are loaded before any command, so an unreadable file exits kUsage without a
    // device being touched.
    if (!connection.prepare(&error))
        return Output(o.json).fail(kUsage, error);
    const int code = o.batchFile.empty() ? Runner(o, connection).run(cmd) : runBatch(o, connection);
    // Saved whatever the command returned; a failure to save replaces that code with kUsage.
    if (!connection.saveDemoState(&error))
        return Output(o.json).fail(kUsage, error);
    return code;
}

}  // namespace korv::ctl
