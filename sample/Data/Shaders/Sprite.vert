#version 120
// Fixed-function style transform, passing colour and texture coordinates on.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
