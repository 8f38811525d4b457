#pragma once

class QTextCodec;

// The code page of the program's text files that older copies wrote in the Windows locale
// (error log, point files, older settings words): GBK. File names and paths are not
// encoded with it: they follow the system (UTF-8 on Linux).
QTextCodec* fileCodec();
