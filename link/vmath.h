#pragma once

// Small affine types: a vector of three floats and a 3x4 transform made of three rotation
// columns and a translation. A point maps as rotation * point + translation.

struct C3Vector
{
    float data[3] = {0, 0, 0};

    C3Vector() = default;
    C3Vector(float x, float y, float z) : data{x, y, z} {}
    float& operator()(int i) { return data[i]; }
    float operator()(int i) const { return data[i]; }
};

struct C3X3Matrix
{
    C3Vector axis[3]; // columns: images of the x, y and z axes

    void setIdentity()
    {
        axis[0] = C3Vector(1, 0, 0);
        axis[1] = C3Vector(0, 1, 0);
        axis[2] = C3Vector(0, 0, 1);
    }
    C3Vector operator*(const C3Vector& v) const
    {
        C3Vector r;
        for (int row = 0; row < 3; ++row)
            r.data[row] = axis[0].data[row] * v.data[0] + axis[1].data[row] * v.data[1]
                          + axis[2].data[row] * v.data[2];
        return r;
    }
};

struct C4X4Matrix
{
    C3X3Matrix M; // rotation part
    C3Vector X;   // translation

    C4X4Matrix() { setIdentity(); }
    void setIdentity()
    {
        M.setIdentity();
        X = C3Vector(0, 0, 0);
    }
    C3Vector operator*(const C3Vector& v) const
    {
        C3Vector r = M * v;
        for (int i = 0; i < 3; ++i)
            r.data[i] += X.data[i];
        return r;
    }
};
