#pragma once

class QImage;

// Filters that turn an 8-bit grey picture into ink (0x00) and background (0xFF).
// Every filter returns a new Format_Grayscale8 image of the input's size, owned by the
// caller, or null. They hold no state besides their two parameters and are used as
// local objects, hence no virtual destructor.
class Filter
{
public:
    Filter(double param1, double param2) : m_param1(param1), m_param2(param2) {}

    // The base filter only allocates: the pixels of its result are not set.
    virtual QImage* filters(QImage* image);

protected:
    double m_param1;
    double m_param2;
};

// High-pass (low-pass radius fixed at 4) followed by a threshold at m_param1 x 255.
// m_param2 is kept for the mode table but not read.
class MakeBitmap : public Filter
{
public:
    using Filter::Filter;
    QImage* filters(QImage* image) override;
};

// Sobel magnitude with hysteresis-like thresholds at m_param1 x 255 and m_param2 x 255.
class EdgeDection : public Filter
{
public:
    using Filter::Filter;
    QImage* filters(QImage* image) override;

    static QImage* grayMapSobel(QImage* image, double low, double high);
};

// Ink wherever the grey value lies outside [m_param1 x 768, m_param2 x 768).
class Brightness : public Filter
{
public:
    using Filter::Filter;
    QImage* filters(QImage* image) override;
};
