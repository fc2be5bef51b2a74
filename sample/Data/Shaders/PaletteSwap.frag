#version 120
// Replaces each source colour of the sprite by its destination colour.
uniform sampler2D uTexture;
uniform int uTotalColors;
uniform vec4 uSrcColor[128];
uniform vec4 uDstColor[128];

void main()
{
    vec4 texel = texture2D(uTexture, gl_TexCoord[0].st);
    for(int i = 0; i < 128; i++)
    {
        if(i >= uTotalColors) break;
        if(distance(texel.rgb, uSrcColor[i].rgb) < 0.002)
        {
            texel.rgb = uDstColor[i].rgb;
            break;
        }
    }
    gl_FragColor = texel * gl_Color;
}
