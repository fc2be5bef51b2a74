#version 120
// A slow horizontal wave over the whole canvas; uTimer counts logic ticks.
uniform sampler2D uTexture;
uniform int uTimer;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float t = float(uTimer) / 60.0;
    uv.x += sin(uv.y * 40.0 + t * 2.0) * 0.003;
    gl_FragColor = texture2D(uTexture, uv) * vec4(0.85, 0.95, 1.1, 1.0);
}
