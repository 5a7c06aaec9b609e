// The text of an editable field, held by the state rather than by the widget, so that rebuilding
// the screen never loses what the user typed.
#pragma once

#include <QObject>
#include <QString>

namespace brindle {

class TextHolder : public QObject {
    Q_OBJECT
  public:
    explicit TextHolder(QString text = QString());

    const QString& text() const { return _text; }
    void setText(const QString& text);

  signals:
    void textChanged(const QString& text);

  private:
    QString _text;
};

} // namespace brindle
