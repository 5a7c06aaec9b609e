// Runs brindle-cli as a separate program, with a settings folder of the test's own, and hands
// back its exit status and output.
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace cli_process {

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The environment of every run: the test's own, with the user's settings and history out of
// reach.
inline QProcessEnvironment environment(const QString& configHome) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", configHome);
    env.insert("XDG_STATE_HOME", configHome + "/state");
    return env;
}

inline Result run(const QStringList& arguments, const QProcessEnvironment& env,
                  const std::function<void(QProcess&)>& prepare = {}) {
    QProcess process;
    process.setProcessEnvironment(env);
    if (prepare) prepare(process);
    process.start(BRINDLE_CLI, arguments);
    Result result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.err = process.readAllStandardError();
        qWarning("brindle-cli did not finish: %s", result.err.constData());
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The output's lines, without the last line break.
inline QList<QByteArray> lines(const QByteArray& out) {
    QList<QByteArray> list = out.split('\n');
    if (!list.isEmpty() && list.last().isEmpty()) list.removeLast();
    return list;
}

} // namespace cli_process
