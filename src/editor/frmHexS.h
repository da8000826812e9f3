#pragma once
// THexSingle: the hex view of the editor line under the mouse:
// three lines in a fixed-pitch font, the high and low hex digit of each
// character's code above the character itself (control characters as '|').
// At most one exists (HexSingle); it frees itself when closed. The document
// window calls ShowLine while the mouse moves over its editor.

#include <QWidget>

#include <string_view>

class QLabel;

class THexSingle : public QWidget {
  Q_OBJECT
public:
  static constexpr int kMinWidth = 125;
  static constexpr int kMinHeight = 75;
  static constexpr int kMaxHeight = 200;

  // Opens the window unless one is open (that one is returned).
  static THexSingle* Open(QWidget* owner);

  explicit THexSingle(QWidget* owner = nullptr);
  ~THexSingle() override;

  // The caption becomes the document window's caption; the labels show line.
  void ShowLine(const QString& caption, std::string_view line);

  QLabel *lblHex1 = nullptr, *lblHex2 = nullptr, *lblHex3 = nullptr;

protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override; // Escape closes it
};

extern THexSingle* HexSingle;
