#pragma once

#include <QDialog>
#include <QFrame>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/OptionsForm.h"
#include "session/Session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tormix {

// A colour swatch: painted with its colour, clicked to choose another.
class TColorSwatch : public QFrame {
  Q_OBJECT

 public:
  explicit TColorSwatch(QWidget* parent = nullptr);
  void SetColor(const QColor& color);
  QColor Color() const;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The options dialog ("Options", modal): the "Hex Editor", "Analyser" and "Programmer"
// tabs over the session's OptionsForm model, which holds every rule. Made once at start-up
// and reused; each opening refills every field. OK applies through the model; the dialog
// writes nothing to the settings store.
//
// Controls: PageControl1 with HexEditorTab, AnalyserTab, ProgrammerTab; ComComboBox,
// COMAdrEdit, ComDeviceText, LPTComboBox, LPTAdrEdit, LptDeviceText, SamplingRateEdit,
// AutoCalibrationBtn, DelayValueEdit, DelayTestBtn, SerProgEnableCheck, SerProgTestBtn;
// UndoLimitEdit, HexGroupEdit, BytesPerLineEdit, OffsetFontText, HexFontText, TextFontText,
// HighLightColorSwatch, HighLightTextColorSwatch, BGColorSwatch, AllCharsCheck;
// BufferSizeEdit; OKBtn, CancelBtn.
class TOptionsForm : public QDialog {
  Q_OBJECT

 public:
  TOptionsForm(Session& session, std::unique_ptr<OptionsTargets> targets, QWidget* parent = nullptr);
  ~TOptionsForm() override;

  // Refills every field, then shows the dialog modally.
  int exec() override;
  // OK: refused (a beep, the bad field focused, the dialog stays) while a field is bad.
  void accept() override;
  // Cancel; while the delay test runs, Esc ends the test instead.
  void reject() override;

  // The font and colour dialogs, preset with the current choice; nothing when cancelled.
  // A test replaces Qt's dialogs.
  using FontDialog = std::function<std::optional<QFont>(const QFont& initial)>;
  using ColorDialog = std::function<std::optional<QColor>(const QColor& initial)>;
  void SetFontDialog(FontDialog dialog) { fontDialog_ = std::move(dialog); }
  void SetColorDialog(ColorDialog dialog) { colorDialog_ = std::move(dialog); }

 private:
  QWidget* BuildProgrammerTab();
  QWidget* BuildHexEditorTab();
  QWidget* BuildAnalyserTab();
  void Fill();
  void ShowFonts();
  void ShowColors();
  void ShowDevicePaths();
  // The widgets' texts and choices into the model's fields.
  void TakeFields();
  void TimingEdited(QLineEdit& edit, const QString& text);
  void ChooseFont(FontSetting& font, QPushButton& shown);
  void ChooseColor(ColorValue& color);
  void UpdateButtons();
  void AutoCalibrationBtnClick();
  void DelayTestBtnClick();
  void SerProgTestBtnClick();
  QWidget& FieldWidget(OptionsField field);

  Session& session_;
  std::unique_ptr<OptionsTargets> targets_;
  OptionsForm model_;
  FontDialog fontDialog_;
  ColorDialog colorDialog_;
  bool testRunning_ = false;
  QTimer busyTimer_;
  QTimer pendingTimer_;

  QTabWidget* pages_ = nullptr;
  QWidget* programmerTab_ = nullptr;
  QComboBox* comBox_ = nullptr;
  QLineEdit* comAddress_ = nullptr;
  QLabel* comDevice_ = nullptr;
  QComboBox* lptBox_ = nullptr;
  QLineEdit* lptAddress_ = nullptr;
  QLabel* lptDevice_ = nullptr;
  QLineEdit* samplingRate_ = nullptr;
  QPushButton* autoCalibration_ = nullptr;
  QLineEdit* delayValue_ = nullptr;
  QPushButton* delayTest_ = nullptr;
  QCheckBox* serProg_ = nullptr;
  QPushButton* serProgTest_ = nullptr;
  QLineEdit* undoLimit_ = nullptr;
  QLineEdit* hexGroup_ = nullptr;
  QLineEdit* bytesPerLine_ = nullptr;
  QPushButton* offsetFont_ = nullptr;
  QPushButton* hexFont_ = nullptr;
  QPushButton* textFont_ = nullptr;
  TColorSwatch* highLight_ = nullptr;
  TColorSwatch* highLightText_ = nullptr;
  TColorSwatch* background_ = nullptr;
  QCheckBox* allChars_ = nullptr;
  QLineEdit* bufferSize_ = nullptr;
};

}  // namespace tormix
