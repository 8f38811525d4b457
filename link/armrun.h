#pragma once

#include <QString>

// The one run that drives the arm at a time: a teach run, a Blockly or Python script, or a
// drawing. A run claims the arm before its first command and releases it when it ends, so
// that two runs never wait for "ok" at once (each would take the other's reply). Any thread.
namespace armrun {

enum Kind { None = 0, Teach, Blockly, Python, Drawing };

// Claims the arm for kind; name is how messages call the run ("the teach run"), in the
// interface language. False when another run holds it; true when kind holds it already.
bool claim(Kind kind, const QString& name);
// Releases the arm when kind holds it.
void release(Kind kind);
Kind holder();
// The name the holding run claimed with; empty when none holds it.
QString holderName();

} // namespace armrun
