// The shape library: the preset shapes offered for insertion, by group.

export const SHAPE_GROUPS: readonly { id: string; presets: readonly string[] }[] = [
  { id: 'lines', presets: ['line'] },
  {
    id: 'rectangles',
    presets: ['rect', 'roundRect', 'snip1Rect', 'snip2SameRect', 'round1Rect', 'round2SameRect'],
  },
  {
    id: 'basic',
    presets: [
      'textBox',
      'ellipse',
      'triangle',
      'rtTriangle',
      'parallelogram',
      'trapezoid',
      'diamond',
      'pentagon',
      'hexagon',
      'octagon',
      'heart',
      'cloud',
    ],
  },
  {
    id: 'arrows',
    presets: [
      'rightArrow',
      'leftArrow',
      'upArrow',
      'downArrow',
      'leftRightArrow',
      'upDownArrow',
      'homePlate',
      'chevron',
    ],
  },
  {
    id: 'flowchart',
    presets: [
      'flowChartProcess',
      'flowChartDecision',
      'flowChartInputOutput',
      'flowChartTerminator',
      'flowChartDocument',
      'flowChartConnector',
    ],
  },
  { id: 'stars', presets: ['star4', 'star5', 'star6', 'star8'] },
  { id: 'callouts', presets: ['wedgeRectCallout', 'wedgeRoundRectCallout', 'wedgeEllipseCallout'] },
];

/** The library for changing a shape or cropping to one: no lines and no text boxes. */
export const OUTLINE_GROUPS = SHAPE_GROUPS.filter((g) => g.id !== 'lines').map((g) => ({
  ...g,
  presets: g.presets.filter((p) => p !== 'textBox'),
}));
