#include "Macros/Geometry.h"

void TwoDimensionReal::Set(float left, float top, float right, float bottom)
{
    mLft = left;
    mTop = top;
    mRgt = right;
    mBot = bottom;
    mXCenter = (left + right) / 2.0f;
    mYCenter = (top + bottom) / 2.0f;
}

void TwoDimensionReal::SetWH(float left, float top, float width, float height)
{
    Set(left, top, left + width, top + height);
}

TwoDimensionReal TwoDimensionReal::FromWH(float left, float top, float width, float height)
{
    TwoDimensionReal rect;
    rect.SetWH(left, top, width, height);
    return rect;
}

void TwoDimensionReal::SetPosition(float left, float top)
{
    Set(left, top, left + GetWidth(), top + GetHeight());
}

void TwoDimensionReal::SetCenter(float x, float y)
{
    float halfW = GetWidth() / 2.0f;
    float halfH = GetHeight() / 2.0f;
    Set(x - halfW, y - halfH, x + halfW, y + halfH);
}

void TwoDimensionReal::OffsetX(float dx)
{
    mLft += dx;
    mRgt += dx;
    mXCenter += dx;
}

void TwoDimensionReal::OffsetY(float dy)
{
    mTop += dy;
    mBot += dy;
    mYCenter += dy;
}

float TwoDimensionReal::GetWidth() const { return mRgt - mLft; }
float TwoDimensionReal::GetHeight() const { return mBot - mTop; }

bool TwoDimensionReal::IsPointWithin(float x, float y) const
{
    return x >= mLft && x <= mRgt && y >= mTop && y <= mBot;
}

void Point3DPack::Set(float x, float y, float z)
{
    mX = x;
    mY = y;
    mZ = z;
}
