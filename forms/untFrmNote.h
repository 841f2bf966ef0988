#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QPlainTextEdit;

// Shows one text resource of the program in a read-only box; the help command is its user.
class TfrmNote : public QDialog
{
    Q_OBJECT

public:
    // Answers whether a font family is installed; FontExists unless a test says otherwise.
    using FontQuery = std::function<bool(const std::string&)>;

    explicit TfrmNote(QWidget* owner, FontQuery fontExists = {});

    // Shows the resource's text, converted from UTF-8 when the whole text is UTF-8, every line
    // ended by CR LF. Throws PollinatorError when the program holds no such resource.
    void LoadTextResource(const std::string& name, const std::string& type);

    QPlainTextEdit* Memo1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const FontQuery& fontExists);

    QWidget* m_owner;
    bool m_centred = false;
};
