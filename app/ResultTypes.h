#pragma once

#include <iterator>

// Where a result type shows the response.
enum class ResultView { TextBox, Browser };

// What a result type shows.
enum class ResultShow { HtmlSource, PlainText, OfflinePage, LivePage, Formatted, HexDump };

// The result types, in the order the result type list shows them.
struct ResultType
{
    // UTF-8, as the list shows it.
    const char* caption;
    ResultView view;
    ResultShow show;
    // Chosen while no response is held, it sends first.
    bool needsResponse;
    // Whether it stays selected through a send; a send replaces any other with the first type.
    bool keptAfterSend;
};

inline constexpr ResultType kResultTypes[] = {
    {"HTML", ResultView::TextBox, ResultShow::HtmlSource, true, true},
    {"纯文本", ResultView::TextBox, ResultShow::PlainText, true, true},
    {"离线网页", ResultView::Browser, ResultShow::OfflinePage, true, false},
    {"原始网页", ResultView::Browser, ResultShow::LivePage, false, false},
    {"格式化", ResultView::TextBox, ResultShow::Formatted, true, true},
    {"十六进制", ResultView::TextBox, ResultShow::HexDump, true, true},
};

inline constexpr int kResultTypeCount = static_cast<int>(std::size(kResultTypes));

// The type at a list index; nullptr for none (the list has no choice yet).
inline const ResultType* ResultTypeAt(int index)
{
    return index >= 0 && index < kResultTypeCount ? &kResultTypes[index] : nullptr;
}
