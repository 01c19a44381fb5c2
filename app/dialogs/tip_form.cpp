#include "app/dialogs/tip_form.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace vexlo {

TTipForm::TTipForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("TipForm");
  setWindowTitle(QStringLiteral("Tip of The Day"));
  resize(400, 220);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  dontDisplay_ = new QCheckBox(QStringLiteral("Don't display"), this);
  layout->addWidget(dontDisplay_);
}

bool TTipForm::DontDisplay() const { return dontDisplay_->isChecked(); }
void TTipForm::SetDontDisplay(bool value) { dontDisplay_->setChecked(value); }

}  // namespace vexlo
