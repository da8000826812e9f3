#pragma once
// TBPlotShowData: the move-data window of the backplotter. A small window
// without a border that stays on top of its backplotter and shows the
// picked move: its block's text, end point, feed, speed and tool, the G91
// and cycle lamps and a picture of the kind of move; for the move's tool it
// takes a shape and a diameter (the document's tool images). It closes itself
// 90 seconds after the last pick. At most one exists (BPlotShowData).

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TBPlot;

class TBPlotShowData : public QWidget {
  Q_OBJECT
 public:
  // Lathe and Wire EDM (narrow) leave the tool panel out.
  TBPlotShowData(TBPlot* owner, bool narrow);
  ~TBPlotShowData() override;

  static TBPlotShowData* BPlotShowData;

  // "Set": the shape from the radio buttons and the diameter from the edit
  // (not a number: the edit is emptied and the diameter is 0, which removes
  // the tool's image) go to the backplotter, which redraws.
  void cmdSetToolSizeClick();
  void cmdCloseClick();
  // A fresh 90 seconds.
  void RestartTimer();

  double toolNumber = 0;  // the tool of the move shown last that had one

  QLabel* imgMoveType = nullptr;
  QLabel* lblCoords = nullptr;
  QLabel* lblBlock = nullptr;
  QLabel* lightG91 = nullptr;
  QLabel* lblG91Desc = nullptr;
  QLabel* lightCycle = nullptr;
  QLabel* lblCycleDesc = nullptr;
  QLabel* lblFRate = nullptr;
  QLabel* lblSSpd = nullptr;
  QLabel* lblToolNo = nullptr;
  QLabel* lblCodes = nullptr;
  QLabel* lblCodes1 = nullptr;
  QLabel* lblCoordrecno = nullptr;
  QPushButton* cmdClose = nullptr;
  QFrame* panTool = nullptr;
  QRadioButton* rbEM = nullptr;
  QRadioButton* rbBallEM = nullptr;
  QRadioButton* rbDrill = nullptr;
  QLabel* tntLblToolDiameter = nullptr;
  QLineEdit* txtToolDia = nullptr;
  QPushButton* cmdSetToolSize = nullptr;
  QTimer* BPDataTimer1 = nullptr;

  // Lamp colours: lit yellow, unlit silver.
  static void SetLamp(QLabel* lamp, bool lit);
  // The move-kind picture: 0 other move, 1 rapid, 2 arc; -1 none.
  void SetPicture(int kind);
  int picture = -1;

 protected:
  // Pressing on the window's own surface drags it.
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  TBPlot* owner_;
  QPoint dragFrom_;
};
