#pragma once

#include <QObject>
#include <QString>

class BlocklySpliter;

// What the Blockly page sees of the editor, published on the web channel as "content": the
// editor's signals to the page and the slots the page calls, nothing else. A QObject of its
// own, so the page gets no widget properties (which have no notify signals). GUI thread.
class BlocklyChannel : public QObject
{
    Q_OBJECT
public:
    explicit BlocklyChannel(BlocklySpliter* editor);

signals:
    void getBlocklyCount();
    void clearContent();
    void getPythonCode();
    void saveBlockly();
    void loadPieces(QString json);
    void sendJsText(QString text);
    void contentSaved();

public slots:
    void recvBlocklyCount(int count);
    void recvNewCheck(int count, bool changed);
    void recvForRunCode(QString code);
    void recvSaveBlockly(QString xml);
    void recvUpdateCode(QString code);
    void receJsLineCode(QString line);
    void receiveJsText(QString text);
    void receiveJsError(QString text);
    void receiveLoadProgress(int done, int total);
    void receiveLoadFinished(int blocks, QString error);

private:
    BlocklySpliter* m_editor;
};
