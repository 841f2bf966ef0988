#pragma once

#include "gui/MainWindowFixture.h"
#include "support/LoopbackServer.h"

#include <QApplication>
#include <atomic>

// A main window whose server holds the first request unanswered until the client goes away and answers later ones
// at once, for the stories of a window during a send.
class HeldSendTest : public MainWindowTest
{
protected:
    // A cancel that does not work shows as the time limit's message after `heldMs`, not as 已取消.
    explicit HeldSendTest(long heldMs)
    {
        SetEngineSetUp([heldMs](HttpEngine& engine) { engine.setTimeouts(kConnectMs, heldMs); });
        server.respondWithScripts([this](const RecordedRequest&) {
            ScriptedReply reply;
            if (m_answered++ == 0) {
                reply.holdOpen = true;
            } else {
                reply.chunks.push_back({"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nlater", 0});
            }
            return reply;
        });
    }

    // Lets whatever the send left queued run.
    static void settle() { QApplication::processEvents(); }

    LoopbackServer server;
    std::atomic<int> m_answered{0};
};
