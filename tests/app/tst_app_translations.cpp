// The committed Chinese translation covers every text of the code: lupdate, run as the
// developers' script runs it, over a copy of the .ts must find nothing new or unfinished
// apart from the listed exceptions.
#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Has the update script bring a scratch copy of the committed .ts up to date, then reads that copy
// back as a flat list of messages and fails with the texts still lacking a finished translation.
// The XML reader remembers the enclosing context name, because a message is told apart by context
// and source together. The exception list is held as keys of that same pair, joined by a tab, so
// the lookup is a plain set test. The script has to finish before the copy is read.
struct Message
{
    QString context;
    QString source;
    QString type; // "", "unfinished", "vanished", "obsolete"
    QString translation;
};

// Sets *error on failure and leaves it alone otherwise, so the caller passes an empty string and
// tests it before using the list, which may hold the messages read before a parse error.
QList<Message> readTs(const QString& path, QString* error)
{
    QList<Message> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + path;
        return out;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("context"))
                context.clear();
            else if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("message"))
                current = Message{context, QString(), QString(), QString()};
            else if (xml.name() == QLatin1String("source"))
                current.source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                // The attribute is read first: readElementText moves the reader on to the end tag,
                // where the attributes are gone.
                current.type = xml.attributes().value(QLatin1String("type")).toString();
                // Plural forms sit in child elements, which the default mode of readElementText
                // reports as an error.
                current.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            out << current;
        }
    }
    if (xml.hasError())
        *error = path + ": " + xml.errorString();
    return out;
}

QSet<QString> allowed()
{
    QSet<QString> keys;
    const QByteArray text = testsupport::readFile(DRAVIK_SOURCE_DIR "/tests/app/translations_untranslated.txt");
    // Lines are taken untrimmed as context, tab, source. A source text with a line break cannot be
    // listed here, as the split would cut its key in two.
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            keys << QString::fromUtf8(line);
    return keys;
}

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT
private slots:
    void everyTextIsTranslated()
    {
        const QString committed = DRAVIK_SOURCE_DIR "/res/translator/tool_zh_cn.ts";
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath("tool_zh_cn.ts");
        QVERIFY(QFile::copy(committed, copy));
        // QFile::copy carries the permissions over, so a read-only source tree would otherwise
        // give the script a copy it cannot write.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

        QProcess update;
        update.setProcessChannelMode(QProcess::MergedChannels);
        update.start(DRAVIK_SOURCE_DIR "/scripts/update-translations.sh", {copy});
        QVERIFY(update.waitForFinished(120000));
        QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0, update.readAll().constData());

        QString error;
        const QList<Message> messages = readTs(copy, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // With no messages at all the loop below would find nothing missing and the test would
        // pass.
        QVERIFY(!messages.isEmpty());

        const QSet<QString> exceptions = allowed();
        QStringList missing;
        for (const Message& m : messages) {
            // These entries belong to texts that are no longer in the code.
            if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete"))
                continue;
            const QString key = m.context + '\t' + m.source;
            if (exceptions.contains(key))
                continue;
            if (m.type == QLatin1String("unfinished") || m.translation.isEmpty())
                missing << m.context + ": \"" + m.source + "\"";
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable("not translated in res/translator/tool_zh_cn.ts (run scripts/update-translations.sh):\n  "
                            + missing.join("\n  ")));
    }
};

QTEST_GUILESS_MAIN(TranslationsTest)
#include "tst_app_translations.moc"
