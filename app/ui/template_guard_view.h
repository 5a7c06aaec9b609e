// The template guard on the screen: the reason a template is refused, in a line under the
// template field, and the tokens nobody knows marked in the field itself.
#pragma once

#include "core/naming/template_guard.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace brindle {

// The line under the template bar that tells why Run is refused (its label is named
// "templateProblem", hidden while the template is fine); it keeps its room either way.
QWidget* templateProblemLine(QWidget* parent);

// Shows `check` in `line` and marks its unknown tokens in `field` with a wavy red underline and
// red letters; a template that may run shows neither.
void showTemplateCheck(const TemplateCheck& check, QLineEdit* field, QWidget* line);

} // namespace brindle
