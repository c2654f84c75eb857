// The page objects as children of a page surface: a text or menu button, a picture and a shape, each a
// widget that paints its headless object and carries the control properties of a page object (tag,
// hint, reveal mode), and their reading from and writing to the designed-object text form.
#pragma once

#include "pages/PageObjectStreaming.h"
#include "render/Shape.h"
#include "render/VtlLabel.h"
#include "utility/VtlImage.h"

#include <QWidget>

namespace vtl {

class TPageObjectControl : public QWidget
{
public:
    explicit TPageObjectControl(QWidget *Parent);

    [[nodiscard]] virtual TPageObjectKind Kind() const = 0;
    [[nodiscard]] virtual TRevealMode RevealEffectMode() const = 0;
    virtual void SetRevealEffectMode(TRevealMode Mode) = 0;

    int Tag = 0;
    QString Hint;

    [[nodiscard]] TRect Bounds() const;
    void SetBounds(const TRect &R);

    // The object in the text form (its class, name, geometry and own properties).
    [[nodiscard]] TDesignedObject ToStream() const;

protected:
    virtual void WriteOwnProperties(TDesignedObject &Object) const = 0;
};

class TVtlLabelControl final : public TPageObjectControl
{
public:
    explicit TVtlLabelControl(QWidget *Parent);
    TPageObjectKind Kind() const override { return TPageObjectKind::Label; }
    TRevealMode RevealEffectMode() const override { return FLabel.RevealEffectMode; }
    void SetRevealEffectMode(TRevealMode Mode) override { FLabel.RevealEffectMode = Mode; }
    TVtlLabel &Label() { return FLabel; }
    const TVtlLabel &Label() const { return FLabel; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void WriteOwnProperties(TDesignedObject &Object) const override;

private:
    TVtlLabel FLabel;
};

class TVtlImageControl final : public TPageObjectControl
{
public:
    explicit TVtlImageControl(QWidget *Parent);
    TPageObjectKind Kind() const override { return TPageObjectKind::Image; }
    TRevealMode RevealEffectMode() const override { return FImage.RevealEffectMode; }
    void SetRevealEffectMode(TRevealMode Mode) override { FImage.RevealEffectMode = Mode; }
    TVtlImage &Image() { return FImage; }
    const TVtlImage &Image() const { return FImage; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void WriteOwnProperties(TDesignedObject &Object) const override;

private:
    TVtlImage FImage;
};

class TQShapeObjectControl final : public TPageObjectControl
{
public:
    explicit TQShapeObjectControl(QWidget *Parent);
    TPageObjectKind Kind() const override { return TPageObjectKind::Shape; }
    TRevealMode RevealEffectMode() const override { return FRevealEffectMode; }
    void SetRevealEffectMode(TRevealMode Mode) override { FRevealEffectMode = Mode; }
    TQShape &Shape() { return FShape; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void WriteOwnProperties(TDesignedObject &Object) const override;

private:
    TQShape FShape;
    TRevealMode FRevealEffectMode = TRevealMode::Both;
};

// Creates the page object that Object describes on Parent, or raises EFormDesigner for any class but
// the three page object classes. Properties that cannot be read go to OnError. A picture's file is
// loaded when it exists; a missing picture leaves the object empty.
[[nodiscard]] TPageObjectControl *CreatePageObjectControl(const TDesignedObject &Object, QWidget *Parent,
                                                          const TStreamReadError &OnError);

} // namespace vtl
