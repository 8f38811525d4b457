/*
 * Looks the codec up once, on first use, and shares it.
 */
#include "filecodec.h"

#include <QTextCodec>

QTextCodec* fileCodec()
{
    static QTextCodec* const codec = QTextCodec::codecForName("GBK");
    return codec;
}
