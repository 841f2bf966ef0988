#pragma once

#include "forms/HistoryListModel.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

// The history window: the recorded requests newest first, a filter box, restore, delete one, clear all.
class TFrmHistory : public QDialog
{
    Q_OBJECT

public:
    TFrmHistory(HistoryStore& store, QWidget* parent = nullptr);

    QLineEdit* edtFilter = nullptr;
    QTableView* tblHistory = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClear = nullptr;

signals:
    // The main window puts this entry's request into its controls, without sending it.
    void restoreRequested(qint64 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edtFilterChange();
    void restoreCurrent();
    void deleteCurrent();
    void btnClearClick();
    void showStoreProblem();

    HistoryStore& m_store;
    HistoryListModel* m_model;
};
