/*
 * Builds the resize tool's panel and passes its clicks to ResizeToolState: the Open, Undo, Size,
 * Save and Exit buttons, then the width and height fields and Constrain. A change in either field
 * goes through ConstrainRule, which may set the other field. Opening and undoing refill both
 * fields from the loaded picture before the view is redrawn.
 */
#include "app/tools/resize_image_form.h"

namespace vexlo {

namespace {

constexpr int kLabelHeight = 18;
constexpr int kFieldHeight = 24;

QSpinBox* SizeField(const char* objectName) {
  auto* field = new QSpinBox;
  field->setObjectName(objectName);
  // Both fields accept only kMinToolSize to kMaxToolSize, and setValue clamps into that range.
  field->setRange(kMinToolSize, kMaxToolSize);
  return field;
}

QLabel* FieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  // Object names drop the spaces: "New Width" gives Label_NewWidth.
  label->setObjectName(QStringLiteral("Label_") + QString(text).remove(QLatin1Char(' ')));
  return label;
}

}  // namespace

TResizeImageForm::TResizeImageForm(ToolServices services, QWidget* parent)
    : TPictureToolForm(std::move(services), QStringLiteral("Resize Tool"), parent) {
  setObjectName("ResizeImageForm");
  AddButton(QStringLiteral("&Open"), "XiButton_Open", [this] { OpenClick(); });
  AddButton(QStringLiteral("&Undo"), "XiButton_Undo", [this] { UndoClick(); });
  AddButton(QStringLiteral("Si&ze"), "XiButton_Size", [this] { SizeClick(); });
  AddButton(QStringLiteral("&Save"), "XiButton_Save", [this] { SaveClick(); });
  AddButton(QStringLiteral("&Exit"), "XiButton_Exit", [this] { ExitClick(); });
  AddControl(FieldLabel(QStringLiteral("New Width")), kLabelHeight, 8);
  FlatSpinEditInteger_Width = SizeField("FlatSpinEditInteger_Width");
  AddControl(FlatSpinEditInteger_Width, kFieldHeight);
  AddControl(FieldLabel(QStringLiteral("New Height")), kLabelHeight);
  FlatSpinEditInteger_Height = SizeField("FlatSpinEditInteger_Height");
  AddControl(FlatSpinEditInteger_Height, kFieldHeight);
  TBXCheckBox_Constrain = new QCheckBox(QStringLiteral("Constrain"));
  TBXCheckBox_Constrain->setObjectName("TBXCheckBox_Constrain");
  TBXCheckBox_Constrain->setChecked(true);
  AddControl(TBXCheckBox_Constrain, kLabelHeight + 4);

  // Set before the connections below, so these starting values never reach the rule.
  SetFields(16, 9);
  // A height set through the callback emits the height field's own valueChanged, which in turn
  // reaches HeightChanged. isVisible tells the rule whether the tool is shown.
  connect(FlatSpinEditInteger_Width, &QSpinBox::valueChanged, this, [this](int width) {
    rule_.WidthChanged(width, isVisible(), TBXCheckBox_Constrain->isChecked(), state_.LoadedBitmap(),
                       [this](int height) { FlatSpinEditInteger_Height->setValue(height); });
  });
  connect(FlatSpinEditInteger_Height, &QSpinBox::valueChanged, this, [this](int height) {
    rule_.HeightChanged(height, isVisible(), TBXCheckBox_Constrain->isChecked(), state_.LoadedBitmap(),
                        [this](int width) { FlatSpinEditInteger_Width->setValue(width); });
  });
}

void TResizeImageForm::SetFields(int width, int height) {
  FlatSpinEditInteger_Width->setValue(width);
  FlatSpinEditInteger_Height->setValue(height);
}

void TResizeImageForm::ShowPicture() { ImgView321->SetPicture(state_.Picture()); }

void TResizeImageForm::PictureOpened(TBitmap32 picture) {
  state_.Opened(std::move(picture));
  // Each setValue here also reaches the rule as a change, like a typed value.
  SetFields(state_.LoadedBitmap().Width(), state_.LoadedBitmap().Height());
  ShowPicture();
}

void TResizeImageForm::SizeClick() {
  // Only a successful resize redraws the view; false leaves the shown picture as it was.
  if (state_.Size(FlatSpinEditInteger_Width->value(), FlatSpinEditInteger_Height->value())) ShowPicture();
}

void TResizeImageForm::UndoClick() {
  if (!state_.Undo()) return;
  SetFields(state_.LoadedBitmap().Width(), state_.LoadedBitmap().Height());
  ShowPicture();
}

}  // namespace vexlo
