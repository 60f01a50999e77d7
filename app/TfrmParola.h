#pragma once
// The operator's password change ("Schimba parola").
#include "platform/ui/forms/Form.h"

class QLineEdit;
class QPushButton;

namespace fl {

class TfrmParola : public fl::Form {
    Q_OBJECT
public:
    explicit TfrmParola(QWidget* parent = nullptr);

    QLineEdit* cxTextEdit1 = nullptr;   // "Parola Veche"
    QLineEdit* cxTextEdit2 = nullptr;   // "Parola Noua"
    QLineEdit* cxTextEdit3 = nullptr;   // "Confirma Parola"
    QPushButton* cxButton1 = nullptr;   // "Accepta"
    QPushButton* cxButton2 = nullptr;   // "Anuleaza"

    void accept() override;

protected:
    bool formClose() override;

private:
    void clearBoxes();
};

} // namespace fl
