/*
 * Declares a fixed-size dialog whose constructor creates all the labels as its children, so Qt
 * frees them with it and the pointers must not be deleted separately.
 */
#pragma once

#include <QDialog>

class QLabel;

// The program's name, author credit, version and picture.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* owner);

    QLabel* lblTitle = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblAuthor = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void FormCreate();

    QWidget* m_owner;
    bool m_centred = false;
};
