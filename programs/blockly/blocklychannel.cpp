/*
 * Relays between the Blockly page and the BlocklySpliter that owns the relay, keeping no state
 * beyond the editor pointer. Editor signals are chained to signals of the same name here for the
 * page to receive, while each slot the page calls passes its arguments straight on to the editor
 * method of the same name.
 */
#include "blocklychannel.h"

#include "blocklyspliter.h"

BlocklyChannel::BlocklyChannel(BlocklySpliter* editor) : QObject(editor), m_editor(editor)
{
    // Signal to signal: what the editor emits is emitted again here with the same arguments. The
    // editor is also the QObject parent, so this object is deleted with it.
    connect(editor, &BlocklySpliter::getBlocklyCount, this, &BlocklyChannel::getBlocklyCount);
    connect(editor, &BlocklySpliter::clearContent, this, &BlocklyChannel::clearContent);
    connect(editor, &BlocklySpliter::getPythonCode, this, &BlocklyChannel::getPythonCode);
    connect(editor, &BlocklySpliter::saveBlockly, this, &BlocklyChannel::saveBlockly);
    connect(editor, &BlocklySpliter::loadPieces, this, &BlocklyChannel::loadPieces);
    connect(editor, &BlocklySpliter::sendJsText, this, &BlocklyChannel::sendJsText);
    connect(editor, &BlocklySpliter::contentSaved, this, &BlocklyChannel::contentSaved);
}

void BlocklyChannel::recvBlocklyCount(int count) { m_editor->recvBlocklyCount(count); }
void BlocklyChannel::recvNewCheck(int count, bool changed) { m_editor->recvNewCheck(count, changed); }
void BlocklyChannel::recvForRunCode(QString code) { m_editor->recvForRunCode(code); }
void BlocklyChannel::recvSaveBlockly(QString xml) { m_editor->recvSaveBlockly(xml); }
void BlocklyChannel::recvUpdateCode(QString code) { m_editor->recvUpdateCode(code); }
void BlocklyChannel::receJsLineCode(QString line) { m_editor->receJsLineCode(line); }
void BlocklyChannel::receiveJsText(QString text) { m_editor->receiveJsText(text); }
void BlocklyChannel::receiveJsError(QString text) { m_editor->receiveJsError(text); }
void BlocklyChannel::receiveLoadProgress(int done, int total) { m_editor->receiveLoadProgress(done, total); }
void BlocklyChannel::receiveLoadFinished(int blocks, QString error) { m_editor->receiveLoadFinished(blocks, error); }
