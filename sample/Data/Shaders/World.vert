#version 120
// World geometry: unit 0 carries the texture coordinate and, in its third
// component, the texture's slot in the atlas (slot + 0.1); unit 1 carries
// the lightmap coordinate.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
