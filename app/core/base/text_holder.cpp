/*
 * Keeps a text and emits textChanged only when setText brings a different one.
 */
#include "core/base/text_holder.h"

namespace brindle {

TextHolder::TextHolder(QString text) : _text(std::move(text)) {}

void TextHolder::setText(const QString& text) {
    if (text == _text) return;
    _text = text;
    emit textChanged(_text);
}

} // namespace brindle
