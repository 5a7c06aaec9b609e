// The screen's keyboard shortcuts, in one place so that the keys that act and the keys that the
// tooltips name are the same.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace brindle {

namespace shortcutKeys {

inline const QList<QKeySequence> openFiles{QKeySequence(Qt::CTRL | Qt::Key_O)};
inline const QList<QKeySequence> openFolder{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)};
// Return on the main keyboard and Enter on the keypad.
inline const QList<QKeySequence> run{QKeySequence(Qt::CTRL | Qt::Key_Return),
                                     QKeySequence(Qt::CTRL | Qt::Key_Enter)};
inline const QList<QKeySequence> stop{QKeySequence(Qt::Key_Escape),
                                      QKeySequence(Qt::CTRL | Qt::Key_Return)};
inline const QList<QKeySequence> undo{QKeySequence(Qt::CTRL | Qt::Key_Z)};
inline const QList<QKeySequence> dryRun{QKeySequence(Qt::CTRL | Qt::Key_D)};
inline const QList<QKeySequence> editCode{QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Return)};
// As in the problem lists of editors and IDEs.
inline const QList<QKeySequence> nextProblem{QKeySequence(Qt::Key_F8)};
inline const QList<QKeySequence> previousProblem{QKeySequence(Qt::SHIFT | Qt::Key_F8)};
// J and K, down and up, as in mail readers and vi.
inline const QList<QKeySequence> nextCard{QKeySequence(Qt::CTRL | Qt::Key_J)};
inline const QList<QKeySequence> previousCard{QKeySequence(Qt::CTRL | Qt::Key_K)};

} // namespace shortcutKeys

// "Open Files (Ctrl+O)": a tooltip's text followed by the keys that do the same, as the
// platform writes them.
inline QString withKeys(const QString& text, const QList<QKeySequence>& keys) {
    QStringList names;
    for (const QKeySequence& key : keys)
        names << key.toString(QKeySequence::NativeText);
    return QStringLiteral("%1 (%2)").arg(text, names.join(QStringLiteral(", ")));
}

} // namespace brindle
