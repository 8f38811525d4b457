#pragma once

#include <QString>

// A style sheet file up to its first NUL byte, as UTF-8; empty when it cannot be read.
QString readStyleFile(const QString& path);
