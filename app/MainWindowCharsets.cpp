/*
 * Lets the user choose how a response body is read and how request texts are encoded. The menus
 * and the settings file both set three fields: the response choice, the request charset and the
 * query charset. A received body is held as its original bytes together with a text for the views,
 * so another response choice can read it anew without a send. The request fields take effect when
 * encodeRequestTexts prepares an exchange. createCharsetMenus has to run before
 * loadCharsetSettings, which checks the items it made.
 */
#include "app/ActionBar.h"
#include "app/MainStatusBar.h"
#include "app/ResultTypes.h"
#include "app/untFrmMain.h"
#include "platform/CharsetDecoder.h"
#include "platform/Exchange.h"
#include "platform/IniFile.h"
#include "ui/HandlerGuard.h"
#include "ui/NamedWidgets.h"
#include "ui/SettingsKeys.h"
#include "util/ByteText.h"
#include "util/CharsetSniff.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <algorithm>
#include <string_view>
#include <vector>

namespace K = SettingsKeys;

namespace {

QString utf8Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each item's objectName is its menu's name and the value the settings file stores for it.
QAction* radioItem(QMenu* menu, QActionGroup* group, const std::string& name, std::string_view caption, int index)
{
    QAction* item = named(menu->addAction(utf8Text(caption)), name.c_str());
    item->setCheckable(true);
    // The click handlers read this index back to find the option, so it must be the item's place
    // in its table, not in the menu, where separators also count.
    item->setData(index);
    group->addAction(item);
    return item;
}

// The order is that of the menu items, and the index stored in each item points into this table.
// The settings file stores names instead, so a new order does not change what a saved value means.
constexpr RequestCharset kRequestCharsets[] = {
    RequestCharset::FollowContentType,
    RequestCharset::Gb18030,
    RequestCharset::Utf8,
};

void checkItemAt(QActionGroup* group, int index)
{
    for (QAction* item : group->actions()) {
        if (item->data().toInt() == index) {
            // The group is exclusive, so this unchecks the item chosen before. setChecked does not
            // emit triggered, so restoring a setting neither runs a click handler nor writes the
            // file.
            item->setChecked(true);
        }
    }
}

int responseChoiceIndex(ResponseCharsetChoice choice)
{
    const std::vector<ResponseCharsetOption>& options = ResponseCharsetOptions();
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&choice](const ResponseCharsetOption& option) { return option.choice == choice; });
    // A choice without an option falls back to index 0, the first rule in the menu.
    return found == options.end() ? 0 : static_cast<int>(found - options.begin());
}

int requestCharsetIndex(RequestCharset setting)
{
    // Utf8 gives 2. A value absent from the table would give 3, which no item carries, and
    // checkItemAt would then change nothing.
    return static_cast<int>(std::find(std::begin(kRequestCharsets), std::end(kRequestCharsets), setting)
                            - std::begin(kRequestCharsets));
}

std::vector<std::string> contentTypeValues(const HeaderRows& rows)
{
    std::vector<std::string> values;
    for (const auto& [name, value] : rows) {
        // Header names ignore case, so they are compared in lower case. Repeated rows are all
        // kept, in their order, for ChooseRequestBytes to weigh.
        if (LowerAZ(name) == "content-type") {
            values.push_back(value);
        }
    }
    return values;
}

// A stateful charset's bytes read differently after a shift that may stand rows before them.
bool readsRowByRow(Charset charset)
{
    return charset != Charset::Iso2022Jp;
}

bool isAscii(std::string_view text)
{
    // Where char is signed, a byte such as 0xC4 is negative and would pass as below 0x80 without
    // the cast. An empty text counts as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

void TFrmMain::createCharsetMenus()
{
    mniResponseCharset = named(new QMenu(QStringLiteral("响应字符集"), mniMenu), "mniResponseCharset");
    m_responseCharsetItems = new QActionGroup(mniResponseCharset);
    const std::vector<ResponseCharsetOption>& options = ResponseCharsetOptions();
    for (size_t i = 0; i < options.size(); ++i) {
        radioItem(mniResponseCharset, m_responseCharsetItems, "mniResponseCharset_" + std::string(options[i].iniName),
                  options[i].label, static_cast<int>(i));
        if (i == 1) {
            // The two rules, then the charsets that override them.
            mniResponseCharset->addSeparator();
        }
    }

    mniRequestCharset = named(new QMenu(QStringLiteral("请求字符集"), mniMenu), "mniRequestCharset");
    m_requestCharsetItems = new QActionGroup(mniRequestCharset);
    for (size_t i = 0; i < std::size(kRequestCharsets); ++i) {
        radioItem(mniRequestCharset, m_requestCharsetItems,
                  "mniRequestCharset_" + std::string(RequestCharsetIniValue(kRequestCharsets[i])),
                  RequestCharsetLabel(kRequestCharsets[i]), static_cast<int>(i));
    }
    mniRequestCharset->addSeparator();
    mniUrlQueryGb18030
        = named(mniRequestCharset->addAction(QStringLiteral("网址查询串用GB18030编码")), "mniUrlQueryGb18030");
    mniUrlQueryGb18030->setCheckable(true);

    // Each menu goes in directly before the help item, so the response menu ends up above the
    // request menu.
    mniMenu->insertMenu(mniHelp, mniResponseCharset);
    mniMenu->insertMenu(mniHelp, mniRequestCharset);
    // The first item of each group stays checked until the settings are loaded.
    checkItemAt(m_responseCharsetItems, 0);
    checkItemAt(m_requestCharsetItems, 0);

    ConnectGuarded(this, m_responseCharsetItems, &QActionGroup::triggered, &TFrmMain::mniResponseCharsetClick);
    ConnectGuarded(this, m_requestCharsetItems, &QActionGroup::triggered, &TFrmMain::mniRequestCharsetClick);
    ConnectGuarded(this, mniUrlQueryGb18030, &QAction::triggered, &TFrmMain::mniUrlQueryGb18030Click);
}

// The values read as their defaults when missing or unknown, so these keys never make the file count as damaged.
void TFrmMain::loadCharsetSettings()
{
    const IniFile& ini = settingsFile();
    m_responseCharsetChoice = ResponseCharsetChoiceFromIni(ReadSetting(ini, K::ResponseCharset));
    m_requestCharset = RequestCharsetFromIni(ReadSetting(ini, K::RequestCharset));
    m_urlQueryCharset = UrlQueryCharsetFromIni(ReadSetting(ini, K::UrlQueryCharset));
    // The checks are set from the parsed fields, not from the file's text, so the menus show the
    // value in use even where a default replaced a bad one.
    checkItemAt(m_responseCharsetItems, responseChoiceIndex(m_responseCharsetChoice));
    checkItemAt(m_requestCharsetItems, requestCharsetIndex(m_requestCharset));
    mniUrlQueryGb18030->setChecked(m_urlQueryCharset == UrlQueryCharset::Gb18030);
}

void TFrmMain::mniResponseCharsetClick(QAction* item)
{
    const std::vector<ResponseCharsetOption>& options = ResponseCharsetOptions();
    const int index = item->data().toInt();
    if (index < 0 || index >= static_cast<int>(options.size())) {
        return;
    }
    m_responseCharsetChoice = options[static_cast<size_t>(index)].choice;
    // The held body is read again at once; nothing is sent.
    if (!FHtml->empty()) {
        // The order matters: this replaces the text and charset that showHeldBodyAgain then draws
        // from.
        chooseHeldBodyCharset();
        showHeldBodyAgain();
    }
    settingsFile().WriteStrings(
        {SettingChange(K::ResponseCharset, std::string(ResponseCharsetIniValue(m_responseCharsetChoice)))});
}

void TFrmMain::mniRequestCharsetClick(QAction* item)
{
    const int index = item->data().toInt();
    if (index < 0 || index >= static_cast<int>(std::size(kRequestCharsets))) {
        return;
    }
    // Applies from the next request that is encoded; the response on screen is not affected.
    m_requestCharset = kRequestCharsets[index];
    settingsFile().WriteStrings(
        {SettingChange(K::RequestCharset, std::string(RequestCharsetIniValue(m_requestCharset)))});
}

void TFrmMain::mniUrlQueryGb18030Click(bool checked)
{
    m_urlQueryCharset = checked ? UrlQueryCharset::Gb18030 : UrlQueryCharset::Utf8;
    settingsFile().WriteStrings(
        {SettingChange(K::UrlQueryCharset, std::string(UrlQueryCharsetIniValue(m_urlQueryCharset)))});
}

// Decides without changing anything, so it can be asked about a body that is not held yet. The
// result goes to holdResponseBody for a new response, or to readHeldBodyIn for the one already
// held.
ResponseCharset TFrmMain::responseCharsetFor(std::string_view contentType, std::string_view body) const
{
    // A body without a Content-Type is sniffed as a browser would: its meta tag counts.
    const bool html = contentType.empty() || IsHtmlContentType(contentType);
    return ChooseResponseCharset(contentType, body, html, m_responseCharsetChoice);
}

void TFrmMain::holdResponseBody(std::string body, const std::string& head, const ResponseCharset& charset)
{
    // The body has to be in place before readHeldBodyIn, which builds the views' text from it. A
    // fresh string is made rather than the old one changed, so a holder of the previous pointer
    // keeps its bytes intact.
    FHtml = std::make_shared<const std::string>(std::move(body));
    m_responseContentType = ContentTypeOfHeaderBlock(head);
    readHeldBodyIn(charset);
}

void TFrmMain::chooseHeldBodyCharset()
{
    // Uses the content type kept by holdResponseBody, since the response's headers are not passed
    // in here.
    readHeldBodyIn(responseCharsetFor(m_responseContentType, *FHtml));
}

// Sets m_bodyText and m_bodyTextCharset as a pair; changing one without the other would garble the
// views. A UTF-8 body shares the bytes of FHtml and is labelled UTF-8, while an ISO-2022-JP body
// becomes a converted copy labelled GB18030.
void TFrmMain::readHeldBodyIn(const ResponseCharset& decision)
{
    m_responseCharset = decision;
    const Charset charset = decision.charset;
    // The views read the bytes as received, in that charset: a body of a gigabyte is held once, not converted.
    if (readsRowByRow(charset)) {
        m_bodyText = FHtml;
        m_bodyTextCharset = charset;
    } else {
        m_bodyText = std::make_shared<const std::string>(DecodeCharsetToAnsi(*FHtml, charset));
        m_bodyTextCharset = Charset::Gb18030;
    }
    // Shows the charset decided for the response, which for a converted body differs from
    // m_bodyTextCharset.
    m_statusBar->setText(kCharsetPanel, utf8Text(ResponseCharsetText(m_responseCharset)));
}

std::string TFrmMain::html() const
{
    // Gives GB18030 text whatever the body's charset. The whole body is built as a new string on
    // each call, which is costly for a large one.
    return DecodeCharsetToAnsi(*m_bodyText, m_bodyTextCharset);
}

// The view in use shows the text read anew; the live page decodes the page itself and stays as it is.
void TFrmMain::showHeldBodyAgain()
{
    const ResultType* type = m_actions->resultType();
    // With nothing selected in the list, the first result type stands in.
    const ResultType& shown = type ? *type : kResultTypes[0];
    if (shown.view == ResultView::TextBox) {
        showResultText(shown);
    } else if (shown.show == ResultShow::OfflinePage) {
        showOfflinePage();
    }
}

// The typed texts are GB18030; what goes out is the charset the settings and the Content-Type rows choose.
void TFrmMain::encodeRequestTexts(ExchangeRequest& request) const
{
    // Decided once, before a row is re-encoded, so that the body and the header values go out in
    // the same charset. Call this once per request: a second pass would take the encoded bytes for
    // GB18030 again.
    const RequestBytes bytes = ChooseRequestBytes(m_requestCharset, contentTypeValues(request.rows));
    request.postData = EncodeRequestText(request.postData, bytes);
    for (auto& row : request.rows) {
        // ASCII bytes are the same in GB18030 and UTF-8, so such a value needs no conversion. Row
        // names are left as typed.
        if (!isAscii(row.second)) {
            row.second = EncodeRequestText(row.second, bytes);
        }
    }
    // The query follows its own switch, not the request charset; with the switch off the address
    // stays as it came.
    if (m_urlQueryCharset == UrlQueryCharset::Gb18030) {
        request.url = PercentEncodeQueryAsGb18030(request.url);
    }
}
