#include "app/ActionBar.h"
#include "app/AfterFirstPaint.h"
#include "app/ExchangeInputGate.h"
#include "app/RequestArea.h"
#include "app/untFrmMain.h"
#include "forms/untFrmHistory.h"
#include "platform/AnsiQString.h"
#include "platform/Exchange.h"
#include "platform/HistoryStore.h"
#include "platform/HttpEngineKinds.h"
#include "ui/HandlerGuard.h"
#include "ui/MessageSeam.h"
#include "ui/SettingsKeys.h"
#include "util/AnsiCodePage.h"
#include "util/ByteText.h"
#include "util/PollinatorError.h"
#include "util/ResponseCharset.h"

#include <QFile>
#include <QTimer>
#include <optional>

namespace K = SettingsKeys;

namespace {

bool isCookieRow(const HeaderRow& row)
{
    return LowerAZ(row.first) == "cookie";
}

std::optional<std::string> cookieOf(const HeaderRows& rows)
{
    for (const HeaderRow& row : rows) {
        if (isCookieRow(row)) {
            return row.second;
        }
    }
    return std::nullopt;
}

// The rows with the Cookie row's value replaced, or a Cookie row appended when they have none.
HeaderRows withCookie(HeaderRows rows, const std::string& cookie)
{
    for (HeaderRow& row : rows) {
        if (isCookieRow(row)) {
            row.second = cookie;
            return rows;
        }
    }
    rows.emplace_back("Cookie", cookie);
    return rows;
}

} // namespace

// The database (SQLite through Qt's driver plugin) is not on the first screen: it opens once the window has painted,
// or at its first use, whichever comes first.
void TFrmMain::openHistoryStoreLater(const std::filesystem::path& folder)
{
    m_historyFolder = folder;
    RunAfterFirstPaint(*this, [this] { openHistoryStoreWhenIdle(); });
}

// Not inside a send's wait, where a message about the database would come between the send's steps.
void TFrmMain::openHistoryStoreWhenIdle()
{
    constexpr int kRetryMs = 100;
    if (m_history) {
        return;
    }
    if (m_inputGate->busy()) {
        QTimer::singleShot(kRetryMs, this, [this] { openHistoryStoreWhenIdle(); });
        return;
    }
    RunGuarded(this, [this] { historyStore(); });
}

HistoryStore* TFrmMain::historyStore()
{
    if (!m_history && m_historyFolder) {
        m_history = std::make_unique<HistoryStore>(*m_historyFolder);
        const IniFile& ini = settingsFile();
        m_history->setLimit(ParseHistoryLimit(ReadSetting(ini, K::HistoryLimit)));
        m_history->setEnabled(ParseHistoryEnabled(ReadSetting(ini, K::HistoryEnabled)));
        showHistoryProblem();
    }
    return m_history.get();
}

// The store reports one problem and then goes on without history: the message shows once a run.
void TFrmMain::showHistoryProblem()
{
    const std::string problem = m_history->takeProblem();
    if (!problem.empty()) {
        Messages().showError(this, AnsiToQString(problem));
    }
}

void TFrmMain::recordExchange(const ExchangeRequest& request, const ExchangeOutcome& outcome,
                              const ResponseCharset& shownCharset, int64_t startMs, int64_t durationMs)
{
    if (!request.engine || outcome.result == ExchangeOutcome::Result::NotStarted) {
        return;
    }
    HistoryStore* history = historyStore();
    if (!history) {
        return;
    }
    HistoryEntry entry;
    entry.timeMs = startMs;
    entry.url = request.url;
    entry.method = QStringToAnsi(m_actions->methodText());
    entry.postData = request.postData;
    entry.rows = request.rows;
    entry.engine = request.engine->caption;
    entry.useProxy = m_actions->usesProxy();
    entry.status = outcome.status;
    entry.size = outcome.size;
    entry.durationMs = durationMs;
    entry.downloadFile = QStringToAnsi(QFile::decodeName(QByteArray::fromStdString(request.saveFile.string())));
    if (outcome.result == ExchangeOutcome::Result::Shown) {
        // The charset the window is about to show the body in.
        entry.charset = std::string(CharsetDisplayName(shownCharset.charset));
    }
    history->record(entry);
    showHistoryProblem();
}

void TFrmMain::mniHistoryClick()
{
    HistoryStore* history = historyStore();
    if (!history) {
        throw PollinatorError(Utf8ToAnsi(u8"历史记录不可用: 找不到设置文件所在的文件夹"));
    }
    if (!m_historyWindow) {
        m_historyWindow = new TFrmHistory(*history, this);
        m_historyWindow->setAttribute(Qt::WA_DeleteOnClose);
        ConnectGuarded(this, m_historyWindow.data(), &TFrmHistory::restoreRequested, &TFrmMain::restoreFromHistory);
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

// Puts the entry's request into the window and sends nothing.
void TFrmMain::restoreFromHistory(qint64 id)
{
    const std::optional<HistoryEntry> entry = historyStore()->entry(id);
    showHistoryProblem();
    if (!entry) {
        throw PollinatorError(Utf8ToAnsi(u8"这条历史记录已不存在"));
    }
    HeaderRows rows = entry->rows;
    // The cookies of the session under way are often newer than those of the recorded request.
    const std::optional<std::string> current = m_request->headerValue("Cookie");
    if (current && *current != cookieOf(rows).value_or(std::string())
        && Messages().askYesNo(this, QStringLiteral("恢复历史记录"),
                               QStringLiteral("是否保留表格中当前的Cookie行?\r\n选\"否\"则使用历史记录中的Cookie."))) {
        rows = withCookie(std::move(rows), *current);
    }
    m_request->setUrlText(AnsiToQString(entry->url));
    m_actions->setMethodText(AnsiToQString(entry->method));
    m_request->setPostDataText(AnsiToQString(entry->postData));
    m_actions->setEngineCaption(AnsiToQString(entry->engine));
    m_request->replaceHeaderRows(rows);
}
