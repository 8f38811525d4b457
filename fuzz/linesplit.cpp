// libFuzzer target for the serial link's line splitter. The input is cut into reads at
// positions taken from its own bytes, so one input exercises many read boundaries.
#include "linesplitter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LineSplitter splitter;
    size_t pos = 0;
    while (pos < size) {
        // The first byte of each read decides its length (1..256); NUL bytes, invalid
        // UTF-8 and line ends all come from the data itself.
        const size_t len = std::min<size_t>(size - pos, size_t(data[pos]) + 1);
        const QByteArray chunk(reinterpret_cast<const char*>(data + pos), int(len));
        pos += len;
        for (const QString& line : splitter.feed(chunk)) {
            if (line.contains(QLatin1Char('\n')) || line.size() > LineSplitter::kMaxLineLength)
                abort();
        }
        if (splitter.pending().size() > LineSplitter::kMaxLineLength || splitter.pending().contains(QLatin1Char('\n')))
            abort();
    }
    return 0;
}
