/*
 * Lets the user search, restore and delete recorded requests through a table over
 * HistoryListModel. Buttons, a double click and keys lead to the same few handlers, which act on
 * the table's current row. Restoring only emits the entry's id and leaves the loading to whoever
 * is connected. Filtering, deleting and clearing go through the model or the store and then call
 * showStoreProblem, which is how a store failure reaches the user.
 */
#include "forms/untFrmHistory.h"

#include "platform/AnsiQString.h"
#include "ui/HandlerGuard.h"
#include "ui/MessageSeam.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFrmHistory::TFrmHistory(HistoryStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_model(new HistoryListModel(store, this))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("历史记录"));
    resize(820, 480);

    edtFilter = new QLineEdit(this);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setPlaceholderText(QStringLiteral("筛选: 网址中的文字、状态码 (如 404)、GET、POST 或 失败"));
    edtFilter->setClearButtonEnabled(true);

    tblHistory = new QTableView(this);
    tblHistory->setObjectName(QStringLiteral("tblHistory"));
    tblHistory->setModel(m_model);
    tblHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    tblHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblHistory->verticalHeader()->hide();
    tblHistory->horizontalHeader()->setStretchLastSection(false);
    // Section 2 is the URL column of the model's Column enum and must follow any change there. The
    // model has to be set first, since the header has no such section before.
    tblHistory->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Key presses go to the focused table, not to the dialog, so Enter and Delete are caught here
    // before the table handles them.
    tblHistory->installEventFilter(this);

    btnRestore = new QPushButton(QStringLiteral("恢复到主窗口"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnClear = new QPushButton(QStringLiteral("清空全部"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    // Buttons in a QDialog are auto-default, so without this Enter in the filter box would press
    // one of them.
    btnRestore->setAutoDefault(false);
    btnDelete->setAutoDefault(false);
    btnClear->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnClear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edtFilter);
    layout->addWidget(tblHistory);
    layout->addLayout(buttons);

    ConnectGuarded(this, edtFilter, &QLineEdit::textChanged, &TFrmHistory::edtFilterChange);
    ConnectGuarded(this, tblHistory, &QTableView::doubleClicked, &TFrmHistory::restoreCurrent);
    ConnectGuarded(this, btnRestore, &QPushButton::clicked, &TFrmHistory::restoreCurrent);
    ConnectGuarded(this, btnDelete, &QPushButton::clicked, &TFrmHistory::deleteCurrent);
    ConnectGuarded(this, btnClear, &QPushButton::clicked, &TFrmHistory::btnClearClick);

    // The rows must be loaded before one can be selected. With the first row selected and the
    // table focused, Enter restores the newest entry straight away.
    m_model->reload();
    if (m_model->rowCount() > 0) {
        tblHistory->selectRow(0);
    }
    tblHistory->setFocus();
}

bool TFrmHistory::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tblHistory && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // These calls do not come through ConnectGuarded, so they get their guard here.
            // Returning true keeps the key from the table.
            RunGuarded(this, [this] { restoreCurrent(); });
            return true;
        }
        if (key == Qt::Key_Delete) {
            RunGuarded(this, [this] { deleteCurrent(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmHistory::edtFilterChange()
{
    m_model->setFilter(ParseHistoryFilter(QStringToAnsi(edtFilter->text())));
    // Filtering resets the model, which clears the current row; the first match is selected so
    // that the keys and buttons have a target again.
    if (m_model->rowCount() > 0) {
        tblHistory->selectRow(0);
    }
    showStoreProblem();
}

void TFrmHistory::restoreCurrent()
{
    // Without a current row the index gives -1, for which entryId returns 0, and nothing is
    // emitted.
    const int64_t id = m_model->entryId(tblHistory->currentIndex().row());
    if (id != 0) {
        emit restoreRequested(id);
    }
}

void TFrmHistory::deleteCurrent()
{
    const int row = tblHistory->currentIndex().row();
    m_model->removeRowEntry(row);
    if (m_model->rowCount() > 0) {
        // The selection stays at the same position, now the next entry, or moves up at the end:
        // deleting row 4 of five leaves four, and min(4, 3) selects row 3.
        tblHistory->selectRow(std::min(row, m_model->rowCount() - 1));
    }
    showStoreProblem();
}

void TFrmHistory::btnClearClick()
{
    if (!Messages().askYesNo(this, QStringLiteral("提示"), QStringLiteral("确定要清空全部历史记录吗?"))) {
        return;
    }
    m_store.clear();
    // The list is read back from the store instead of just being emptied, so it shows what the
    // store really holds after the call.
    m_model->reload();
    showStoreProblem();
}

void TFrmHistory::showStoreProblem()
{
    const std::string problem = m_store.takeProblem();
    if (!problem.empty()) {
        Messages().showError(this, AnsiToQString(problem));
    }
}
