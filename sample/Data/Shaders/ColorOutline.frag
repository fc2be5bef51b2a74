#version 120
// Draws the sprite with a one-pixel outline in uOutlineColor around it.
uniform sampler2D uTexture;
uniform vec4 uOutlineColor;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 texel = texture2D(uTexture, uv);
    if(texel.a > 0.0)
    {
        gl_FragColor = texel * gl_Color;
        return;
    }
    vec2 step = vec2(dFdx(uv.s), dFdy(uv.t));
    float around = texture2D(uTexture, uv + vec2(step.x, 0.0)).a + texture2D(uTexture, uv - vec2(step.x, 0.0)).a +
                   texture2D(uTexture, uv + vec2(0.0, step.y)).a + texture2D(uTexture, uv - vec2(0.0, step.y)).a;
    gl_FragColor = around > 0.0 ? uOutlineColor : vec4(0.0);
}
